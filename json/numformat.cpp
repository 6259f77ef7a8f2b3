// The number text the writer produces: integers in full, doubles in the
// general form with 15 significant digits, currency amounts as exact decimals.
// The text never depends on the locale: digits come from std::to_chars and the
// decimal point is always a full stop.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "numbers.h"

namespace json_internal {
namespace {

// Writes the decimal digits of `magnitude`, preceded by '-' when `negative`.
int FormatUnsigned(uint64_t magnitude, bool negative, char16_t* out) noexcept {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (negative) out[length++] = u'-';
  while (count > 0) out[length++] = static_cast<char16_t>(digits[--count]);
  return length;
}

uint64_t Magnitude(int64_t value) noexcept {
  // Unsigned negation keeps INT64_MIN exact.
  return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

int Copy(const char* text, char16_t* out) noexcept {
  int length = 0;
  for (; text[length]; ++length) out[length] = static_cast<char16_t>(text[length]);
  return length;
}

}  // namespace

int FormatInt64(int64_t value, char16_t* out) noexcept {
  return FormatUnsigned(Magnitude(value), value < 0, out);
}

int FormatDouble(double value, char16_t* out) noexcept {
  if (std::isnan(value)) return Copy("NAN", out);
  if (std::isinf(value)) return Copy(value > 0 ? "INF" : "-INF", out);
  if (value == 0) return Copy("0", out);

  // The exactly rounded 18 significant digits: "d.ddddddddddddddddde-x".
  constexpr int kExact = 18, kShown = 15;
  char scientific[40];
  const auto [end, ec] = std::to_chars(scientific, scientific + sizeof scientific,
                                       std::fabs(value), std::chars_format::scientific,
                                       kExact - 1);
  (void)ec;  // 40 characters always suffice
  char digits[kExact + 1];
  digits[0] = scientific[0];
  std::memcpy(digits + 1, scientific + 2, kExact - 1);
  // |value| = 0.d1d2... x 10^exponent
  const char* exponentText = std::find(scientific, end, 'e') + 1;
  if (*exponentText == '+') ++exponentText;
  int exponent = 0;
  std::from_chars(exponentText, end, exponent);
  ++exponent;

  // Round half up at the 15th digit; a carry out of the first digit leaves "1".
  int count = kShown;
  if (digits[kShown] >= '5') {
    int at = kShown - 1;
    while (at >= 0 && digits[at] == '9') digits[at--] = '0';
    if (at >= 0) {
      ++digits[at];
    } else {
      digits[0] = '1';
      count = 1;
      ++exponent;
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  int length = 0;
  if (value < 0) out[length++] = u'-';
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      out[length++] = u'0';
      out[length++] = u'.';
      for (int i = 0; i < -exponent; ++i) out[length++] = u'0';
      for (int i = 0; i < count; ++i) out[length++] = digits[i];
    } else {
      for (int i = 0; i < exponent; ++i) out[length++] = i < count ? digits[i] : u'0';
      if (count > exponent) {
        out[length++] = u'.';
        for (int i = exponent; i < count; ++i) out[length++] = digits[i];
      }
    }
  } else {
    out[length++] = digits[0];
    if (count > 1) {
      out[length++] = u'.';
      for (int i = 1; i < count; ++i) out[length++] = digits[i];
    }
    out[length++] = u'E';
    const int shown = exponent - 1;
    length += FormatUnsigned(static_cast<uint64_t>(shown < 0 ? -shown : shown), shown < 0,
                             out + length);
  }
  return length;
}

int FormatCurrency(Currency value, char16_t* out) noexcept {
  const uint64_t magnitude = Magnitude(value.scaled);
  int length = FormatUnsigned(magnitude / 10000, value.scaled < 0, out);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction != 0) {
    int decimals = 4;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --decimals;
    }
    out[length++] = u'.';
    for (int i = decimals - 1; i >= 0; --i, fraction /= 10)
      out[length + i] = static_cast<char16_t>(u'0' + fraction % 10);
    length += decimals;
  }
  return length;
}

}  // namespace json_internal
