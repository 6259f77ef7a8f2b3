// Decimal text in and out, independent of the locale.
#include "text/numbertext.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// ASCII text as bytes for from_chars; nothing when it holds anything else.
std::optional<std::string> Ascii(std::u16string_view text) {
  std::string ascii;
  for (char16_t c : text) {
    if (c >= 0x80) return std::nullopt;
    ascii += static_cast<char>(c);
  }
  return ascii;
}

template <class Number>
std::optional<Number> Parse(std::u16string_view text, auto... format) {
  const std::optional<std::string> ascii = Ascii(text);
  if (!ascii || ascii->empty()) return std::nullopt;
  Number number{};
  const char* end = ascii->data() + ascii->size();
  const auto [stop, error] = std::from_chars(ascii->data(), end, number, format...);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace

std::optional<double> NumberOfText(std::u16string_view text) {
  const std::optional<double> number = Parse<double>(text, std::chars_format::fixed);
  return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<int64_t> IntegerOfText(std::u16string_view text) { return Parse<int64_t>(text); }

std::u16string WholeNumberText(double number) {
  const double whole = std::trunc(number);
  // Every whole number in [-2^63, 2^63) is written as it is; only what lies
  // beyond is held to the nearer end.
  const int64_t clamped =
      whole >= 0x1p63 ? std::numeric_limits<int64_t>::max()
      : whole < -0x1p63 ? std::numeric_limits<int64_t>::min()
                        : static_cast<int64_t>(whole);
  const std::string digits = std::to_string(clamped);
  return std::u16string(digits.begin(), digits.end());
}
