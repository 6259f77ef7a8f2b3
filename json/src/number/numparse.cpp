// Number text to numbers without the user's locale: the integer syntax (with
// the hexadecimal prefixes), the decimal syntax, exact decimal amounts in
// ten-thousandths, and rounding half to even. The value conversions and the
// reader both read numbers here.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "number/numbers.h"
#include "number/plainnumber.h"

namespace json_internal {
namespace {

constexpr uint64_t kInt64Magnitude = uint64_t{1} << 63;  // |INT64_MIN|

int HexDigit(char16_t c) {
  if (IsPlainDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

size_t SkipSpaces(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  return i;
}

// Signed magnitude to Int64; false outside the range.
bool ApplySign(uint64_t magnitude, bool negative, int64_t& out) {
  if (magnitude > (negative ? kInt64Magnitude : kInt64Magnitude - 1)) return false;
  out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// A decimal number text taken apart: its value is S × 10^scale, where S is
// the mantissa's digits from the first non-zero one on (`significant` of them,
// and `digits` their value while there are at most 19).
struct DecimalParts {
  bool negative = false;
  int64_t significant = 0;
  int64_t scale = 0;
  uint64_t digits = 0;
};

// Scans the platform decimal syntax. Writes the number as std::from_chars
// reads it (no spaces, no '+'; never longer than `text`) to `ascii`, and the
// significant digits to `digits` when given. Counts live in locals: a store
// through `ascii` could alias anything else and force them out to memory.
bool ScanDecimal(std::u16string_view text, DecimalParts& d, char* ascii, size_t& asciiLength,
                 std::string* digits) {
  size_t i = SkipSpaces(text);
  const size_t n = text.size();
  size_t length = 0;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    if (negative) ascii[length++] = '-';
    ++i;
  }
  // The mantissa: digits, then at most one point and more digits.
  const size_t mantissa = i;
  uint64_t value = 0;  // wraps beyond 19 significant digits; then unused
  const auto copyDigits = [&] {
    const size_t first = i;
    for (; i < n && IsPlainDigit(text[i]); ++i) {
      ascii[length++] = static_cast<char>(text[i]);
      value = value * 10 + (text[i] - u'0');
    }
    return static_cast<int64_t>(i - first);
  };
  int64_t fractionDigits = 0;
  int64_t mantissaDigits = copyDigits();
  if (i < n && text[i] == u'.') {
    ascii[length++] = '.';
    ++i;
    fractionDigits = copyDigits();
    mantissaDigits += fractionDigits;
  }
  if (mantissaDigits == 0) return false;
  // Significant digits start at the first one that is not 0.
  size_t first = mantissa;
  int64_t leadingZeros = 0;
  for (; first < i && (text[first] == u'0' || text[first] == u'.'); ++first)
    leadingZeros += text[first] == u'0';
  const int64_t significant = mantissaDigits - leadingZeros;
  if (digits) {
    for (size_t k = first; k < i; ++k)
      if (IsPlainDigit(text[k])) *digits += static_cast<char>(text[k]);
  }

  int64_t exponent = 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ascii[length++] = 'e';
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
      negativeExponent = text[i] == u'-';
      ascii[length++] = static_cast<char>(text[i]);
      ++i;
    }
    const size_t first = i;
    for (; i < n && IsPlainDigit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - u'0'), kExponentCap);
      ascii[length++] = static_cast<char>(text[i]);
    }
    if (i == first) return false;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return false;
  d.negative = negative;
  d.significant = significant;
  d.digits = value;
  d.scale = exponent - fractionDigits;
  asciiLength = length;
  return true;
}

// The usual number text, read in one pass (see ScanPlainNumber); false for
// any other text, which the full scan reads.
bool PlainDecimalToDouble(std::u16string_view text, double& out) {
  PlainNumber<> number;
  const char16_t* const end = text.data() + text.size();
  return ScanPlainNumber(text.data(), end, end, number) &&
         number.end == text.data() + text.size() && PlainNumberToDouble(number, out);
}

// Room for the ASCII copy of a number text: on the stack for any usual number.
class AsciiBuffer {
 public:
  explicit AsciiBuffer(size_t size)
      : heap_(size > sizeof local_ ? std::make_unique<char[]>(size) : nullptr) {}
  char* data() { return heap_ ? heap_.get() : local_; }

 private:
  char local_[64];
  std::unique_ptr<char[]> heap_;
};

// An optional '-' and digits, nothing else.
bool IsIntegerText(std::u16string_view text) {
  if (!text.empty() && text.front() == u'-') text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), IsPlainDigit);
}

}  // namespace

// --- The reader's numbers: it never fails on one. The kind follows from the
// characters seen, and text that is not a well-formed number gives 0 of that
// kind ("1-2", "--1", "-", "1e"). Integers and currency amounts beyond the
// signed 64-bit range saturate at the nearest bound; doubles beyond the double
// range become 0, since no finite double stands for them.

int64_t ReaderInteger(std::u16string_view text) noexcept {
  // The usual integer at once: a minus and up to 18 digits cannot overflow.
  const bool minus = !text.empty() && text.front() == u'-';
  if (text.size() - minus - 1 < 18) {
    int64_t magnitude = 0;
    size_t i = minus;
    for (; i < text.size() && IsPlainDigit(text[i]); ++i) magnitude = magnitude * 10 + (text[i] - u'0');
    if (i == text.size()) return minus ? -magnitude : magnitude;
  }
  int64_t value = 0;
  if (TextToInt64(text, value)) return value;
  if (!IsIntegerText(text)) return 0;
  return text.front() == u'-' ? std::numeric_limits<int64_t>::min()
                              : std::numeric_limits<int64_t>::max();
}

double ReaderDouble(std::u16string_view text) noexcept {
  double value = 0;
  if (!TextToDouble(text, value) || !std::isfinite(value)) return 0;
  return value;
}

int64_t ReaderCurrency(int64_t units, int decimals) noexcept {
  static constexpr int64_t kScale[] = {10000, 1000, 100, 10, 1};
  int64_t scaled;
  if (!__builtin_mul_overflow(units, kScale[decimals], &scaled)) return scaled;
  return units < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

bool TextToInt64(std::u16string_view text, int64_t& out) noexcept {
  size_t i = SkipSpaces(text);
  const size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';

  int base = 10;
  if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i == n) return false;

  uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const int digit = base == 16 ? HexDigit(text[i]) : IsPlainDigit(text[i]) ? text[i] - u'0' : -1;
    if (digit < 0) return false;
    if (__builtin_mul_overflow(magnitude, static_cast<uint64_t>(base), &magnitude) ||
        __builtin_add_overflow(magnitude, static_cast<uint64_t>(digit), &magnitude))
      return false;
  }
  return ApplySign(magnitude, negative, out);
}

bool TextToDouble(std::u16string_view text, double& out) noexcept {
  if (PlainDecimalToDouble(text, out)) return true;
  try {
    AsciiBuffer ascii(text.size());
    size_t length = 0;
    DecimalParts d;
    if (!ScanDecimal(text, d, ascii.data(), length, nullptr)) return false;
    if (d.significant <= 19 && DecimalToDouble(d.digits, d.scale, d.negative, out)) return true;
    double value = 0;
    const char* end = ascii.data() + length;
    const auto [ptr, ec] = std::from_chars(ascii.data(), end, value);
    if (ec == std::errc::result_out_of_range) {
      // Below the smallest double reads as zero; above the largest fails.
      if (d.significant + d.scale > 0) return false;
      value = d.negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || ptr != end) {
      return false;
    }
    out = value;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Exact in decimal: the amount is digits × 10^(scale + 4), and the digits
// dropped below the ten-thousandth decide the rounding, halves to even.
bool TextToCurrency(std::u16string_view text, Currency& out) noexcept {
  try {
    AsciiBuffer ascii(text.size());
    size_t asciiLength = 0;
    std::string digits;
    DecimalParts d;
    if (!ScanDecimal(text, d, ascii.data(), asciiLength, &digits)) return false;
    const int64_t length = d.significant;
    const int64_t wholeDigits = length + d.scale + 4;  // digits left of the cut
    if (wholeDigits > std::numeric_limits<uint64_t>::digits10 + 1) return false;

    uint64_t whole = 0;
    for (int64_t k = 0; k < wholeDigits; ++k) {
      const uint64_t digit = k < length ? digits[k] - '0' : 0;
      if (__builtin_mul_overflow(whole, uint64_t{10}, &whole) ||
          __builtin_add_overflow(whole, digit, &whole))
        return false;
    }
    if (wholeDigits >= 0 && wholeDigits < length) {
      const int roundDigit = digits[wholeDigits] - '0';
      const bool sticky = digits.find_first_not_of('0', wholeDigits + 1) != std::string::npos;
      if (roundDigit > 5 || (roundDigit == 5 && (sticky || whole % 2 != 0))) {
        if (__builtin_add_overflow(whole, uint64_t{1}, &whole)) return false;
      }
    }
    return ApplySign(whole, d.negative, out.scaled);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Explicit rather than nearbyint, so that the result does not depend on the
// floating-point rounding mode of the moment. d - trunc(d) is exact.
bool RoundHalfEven(long double d, int64_t& out) noexcept {
  if (!std::isfinite(d)) return false;
  long double whole = std::trunc(d);
  const long double fraction = std::fabs(d - whole);
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0))
    whole += d < 0 ? -1 : 1;
  if (!(whole >= -0x1p63L && whole < 0x1p63L)) return false;
  out = static_cast<int64_t>(whole);
  return true;
}

}  // namespace json_internal
