// The number text the writer produces: integers in full, doubles in the
// general form with 15 significant digits, currency amounts as exact decimals.
// The text never depends on the locale: digits come from std::to_chars and the
// decimal point is always a full stop.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <bit>
#include <cstring>
#include <iterator>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "number/numbers.h"
#include "number/powers_of_five.h"

namespace json_internal {
namespace {

// The two-digit texts "00" to "99", each as the two UTF-16 units of one
// 32-bit word, so that a pair is written with one store.
struct PairTable {
  uint32_t pairs[100] = {};
  constexpr PairTable() {
    for (uint32_t i = 0; i < 100; ++i) {
      const uint32_t tens = u'0' + i / 10, ones = u'0' + i % 10;
      pairs[i] = std::endian::native == std::endian::little ? tens | ones << 16 : tens << 16 | ones;
    }
  }
};
constexpr PairTable kPairs;

void WritePair(uint32_t pair, char16_t* out) noexcept {
  std::memcpy(out, &kPairs.pairs[pair], sizeof(uint32_t));
}

constexpr uint64_t kPow10[] = {1,
                               10,
                               100,
                               1000,
                               10000,
                               100000,
                               1000000,
                               10000000,
                               100000000,
                               1000000000,
                               10000000000,
                               100000000000,
                               1000000000000,
                               10000000000000,
                               100000000000000,
                               1000000000000000,
                               10000000000000000,
                               100000000000000000,
                               1000000000000000000,
                               10000000000000000000u};

// The number of decimal digits of `value` (1 for 0).
int DigitCount(uint64_t value) noexcept {
  // log10(2) ~ 1233 / 4096 gives the count or one more than it.
  const int guess = (64 - std::countl_zero(value | 1)) * 1233 >> 12;
  return guess + (value >= kPow10[guess] ? 1 : 0) + (value == 0 ? 1 : 0);
}

#ifdef __SSE2__
// The 8 decimal digits of `value` (below 10^8), leading zeros included, as
// the eight UTF-16 units of one register. Each half of four digits n is
// spread over four lanes, which become n / 1000, n / 100, n / 10 and n by a
// high multiplication with a reciprocal and one with a power of two (4n and
// the reciprocals are exact enough for every n below 10^4); a lane less ten
// times the lane before it is its digit.
__m128i EightDigits(uint32_t value) noexcept {
  const uint32_t high = value / 10000, low = value % 10000;
  __m128i n = _mm_cvtsi32_si128(static_cast<int>((high | low << 16) << 2));
  n = _mm_unpacklo_epi16(n, n);
  n = _mm_unpacklo_epi32(n, n);  // 4 x high in lanes 0-3, 4 x low in lanes 4-7
  const auto lanes = [](int a, int b, int c, int d) {
    return _mm_setr_epi16(static_cast<short>(a), static_cast<short>(b), static_cast<short>(c),
                          static_cast<short>(d), static_cast<short>(a), static_cast<short>(b),
                          static_cast<short>(c), static_cast<short>(d));
  };
  // 4n times about 2^23/1000, 2^19/100, 2^17/10 and 2^15, over 2^16; then
  // shifted right by 9, 5, 3 and 1 bits.
  const __m128i reciprocals = lanes(8389, 5243, 13108, 0x8000);
  const __m128i shifts = lanes(1 << 7, 1 << 11, 1 << 13, 1 << 15);
  const __m128i quotients = _mm_mulhi_epu16(_mm_mulhi_epu16(n, reciprocals), shifts);
  const __m128i tensBefore = _mm_slli_epi64(_mm_mullo_epi16(quotients, _mm_set1_epi16(10)), 16);
  return _mm_add_epi16(_mm_sub_epi16(quotients, tensBefore), _mm_set1_epi16(u'0'));
}

void WriteEightDigits(uint32_t value, char16_t* out) noexcept {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), EightDigits(value));
}
#else
// Writes the 8 decimal digits of `value` (below 10^8), leading zeros included.
void WriteEightDigits(uint32_t value, char16_t* out) noexcept {
  const uint32_t high = value / 10000, low = value % 10000;
  WritePair(high / 100, out);
  WritePair(high % 100, out + 2);
  WritePair(low / 100, out + 4);
  WritePair(low % 100, out + 6);
}
#endif

// The text of a double's fifteen significant digits d1..d15 as sixteen
// units: a '0', then the digits (so that d_i is unit i).
class FifteenDigits {
 public:
  explicit FifteenDigits(uint64_t n15) noexcept {
#ifdef __SSE2__
    first_ = EightDigits(static_cast<uint32_t>(n15 / 100000000));
    second_ = EightDigits(static_cast<uint32_t>(n15 % 100000000));
#else
    WriteEightDigits(static_cast<uint32_t>(n15 / 100000000), units_);
    WriteEightDigits(static_cast<uint32_t>(n15 % 100000000), units_ + 8);
#endif
  }

  // The place of the last digit other than zero (d1 never is zero).
  int LastSignificant() const noexcept {
#ifdef __SSE2__
    const __m128i zero = _mm_set1_epi16(u'0');
    const auto zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(first_, zero))) |
                       static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(second_, zero)))
                           << 16;
    return (31 - std::countl_zero(~zeros)) / 2;  // two mask bits per unit
#else
    int last = 15;
    while (units_[last] == u'0') --last;
    return last;
#endif
  }

  // Writes the sixteen units to `at`.
  void Store(char16_t* at) const noexcept {
#ifdef __SSE2__
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), first_);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 8), second_);
#else
    std::memcpy(at, units_, sizeof units_);
#endif
  }

  // Writes d1..d15 to `at` with a point after the first `whole` digits (1 to
  // 15): sixteen units in all.
  void StoreWithPoint(char16_t* at, int whole) const noexcept {
#ifdef __SSE2__
    // Lane by lane: a digit moved one place to the front before the point,
    // the point, the digit in its own place after it.
    const __m128i moved[] = {_mm_or_si128(_mm_srli_si128(first_, 2), _mm_slli_si128(second_, 14)),
                             _mm_srli_si128(second_, 2)};
    const __m128i own[] = {first_, second_};
    const __m128i point = _mm_set1_epi16(u'.'),
                  wholeLanes = _mm_set1_epi16(static_cast<short>(whole));
    for (int half = 0; half < 2; ++half) {
      const __m128i lane = _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                         _mm_set1_epi16(static_cast<short>(8 * half)));
      const __m128i before = _mm_cmplt_epi16(lane, wholeLanes);
      const __m128i atPoint = _mm_cmpeq_epi16(lane, wholeLanes);
      const __m128i after =
          _mm_or_si128(_mm_and_si128(atPoint, point), _mm_andnot_si128(atPoint, own[half]));
      const __m128i units =
          _mm_or_si128(_mm_and_si128(before, moved[half]), _mm_andnot_si128(before, after));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 8 * half), units);
    }
#else
    for (int i = 0; i < 16; ++i) at[i] = i < whole ? units_[i + 1] : i == whole ? u'.' : units_[i];
#endif
  }

 private:
#ifdef __SSE2__
  __m128i first_, second_;
#else
  char16_t units_[16];
#endif
};

// Writes the decimal digits of `magnitude`, preceded by '-' when `negative`,
// straight to their places from the last: eight at a time while more remain
// (the eight need no division by one another), then pairs in 32 bits.
// Inlined where it is called: an integer costs the writer a single call.
[[gnu::always_inline]] inline int FormatUnsigned(uint64_t magnitude, bool negative,
                                                 char16_t* out) noexcept {
  if (negative) *out++ = u'-';
  const int count = DigitCount(magnitude);
  char16_t* at = out + count;
  while (magnitude >= kPow10[8]) {
    at -= 8;
    WriteEightDigits(static_cast<uint32_t>(magnitude % kPow10[8]), at);
    magnitude /= kPow10[8];
  }
  auto rest = static_cast<uint32_t>(magnitude);
  while (rest >= 100) {
    at -= 2;
    WritePair(rest % 100, at);
    rest /= 100;
  }
  if (rest >= 10)
    WritePair(rest, at - 2);
  else
    at[-1] = static_cast<char16_t>(u'0' + rest);
  return count + (negative ? 1 : 0);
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

// --- Rounding a double to 18 significant digits: v ~ r18 x 10^(x - 17) with
// r18 in [10^17, 10^18] and x = floor(log10 v).

// The exact way: std::to_chars rounds correctly ("d.ddddddddddddddddde-x").
void Round18Exact(double v, uint64_t& r18, int& x) noexcept {
  char text[40];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 17);
  (void)ec;  // 40 characters always suffice
  r18 = static_cast<uint64_t>(text[0] - '0');
  for (int i = 2; i < 19; ++i) r18 = r18 * 10 + static_cast<uint64_t>(text[i] - '0');
  const char* exponentText = std::find(text, end, 'e') + 1;
  if (*exponentText == '+') ++exponentText;
  std::from_chars(exponentText, end, x);
}

// 10^k ~ mantissa x 2^exp with the mantissa's top bit set: since 10^k is
// 5^k x 2^k, the mantissa is the 128-bit one of 5^k in powers_of_five.h
// (within one unit of the exact value, so the relative error is below
// 2^-127), and exp is floor(log2 10^k) - 127, from 217706 / 2^16 ~ log2(10).
struct PowerOfTen {
  unsigned __int128 mantissa;
  int exp;
};

PowerOfTen Power10(int k) noexcept {
  const Power128& five = kPowersOfFive[k - kSmallestPowerOfFive];
  return {static_cast<unsigned __int128>(five.high) << 64 | five.low, ((217706 * k) >> 16) - 127};
}

// The fast way: v x 10^(17 - x) in 128-bit fixed point. False, leaving the
// work to Round18Exact, when the product lies too close to a half-integer for
// its error to decide the rounding.
bool Round18Fast(double v, uint64_t& r18, int& x) noexcept {
  using u128 = unsigned __int128;
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  int e2 = -1074;
  if (biased != 0) {
    m |= uint64_t{1} << 52;
    e2 = biased - 1075;
  }
  const int zeros = std::countl_zero(m);
  m <<= zeros;  // v = m x 2^e2 with m in [2^63, 2^64)
  e2 -= zeros;
  // floor(log10 v) is x or x + 1. With w = v x 10^(16 - x) in [10^16, 10^18)
  // one product decides: below 10^17 it is x, and w is scaled by 10.
  int estimate = (e2 + 63) * 78913 >> 18;
  const PowerOfTen p = Power10(16 - estimate);
  // The 192-bit product m x mantissa; its lowest 64 bits are dropped.
  const u128 low = u128{m} * static_cast<uint64_t>(p.mantissa);
  const u128 high = u128{m} * static_cast<uint64_t>(p.mantissa >> 64);
  const u128 top = high + (low >> 64);  // product bits 64 to 191
  // w = product x 2^-s with 131 <= s <= 138: whole part and 64-bit fraction.
  const int shift = -(e2 + p.exp) - 128;
  const uint64_t topHigh = static_cast<uint64_t>(top >> 64), topLow = static_cast<uint64_t>(top);
  uint64_t whole = topHigh >> shift;
  uint64_t fraction = topLow >> shift | topHigh << (64 - shift);
  if (whole < kPow10[17]) {
    const u128 tenths = u128{fraction} * 10;
    whole = whole * 10 + static_cast<uint64_t>(tenths >> 64);
    fraction = static_cast<uint64_t>(tenths);
  } else {
    ++estimate;
  }
  // The error of w is below 2^-59; a fraction that close to one half is left
  // to the exact way.
  constexpr uint64_t kHalf = uint64_t{1} << 63, kMargin = uint64_t{1} << 8;
  if (fraction > kHalf - kMargin && fraction < kHalf + kMargin) return false;
  r18 = whole + (fraction > kHalf ? 1 : 0);
  x = estimate;
  return true;
}

}  // namespace

int FormatInt64(int64_t value, char16_t* out) noexcept {
  return FormatUnsigned(Magnitude(value), value < 0, out);
}

int FormatDouble(double value, char16_t* out) noexcept {
  if (std::isnan(value)) return Copy("NAN", out);
  if (std::isinf(value)) return Copy(value > 0 ? "INF" : "-INF", out);
  if (value == 0) return Copy("0", out);

  // |value| rounded to 18 significant digits, those rounded half up at the
  // 15th: |value| ~ n15 x 10^(exponent - 15), that is 0.d1...d15 x 10^exponent.
  uint64_t r18 = 0;
  int x = 0;
  if (!Round18Fast(std::fabs(value), r18, x)) Round18Exact(std::fabs(value), r18, x);
  uint64_t n15 = (r18 + 500) / 1000;
  int exponent = x + 1;
  if (n15 == kPow10[15]) {  // the carry out of the first digit leaves "1"
    n15 = kPow10[14];
    ++exponent;
  }
  const FifteenDigits digits(n15);
  const int count = digits.LastSignificant();  // trailing zeros left out
  char16_t* const start = out;
  if (value < 0) *out++ = u'-';
  const bool fixed = exponent >= -3 && exponent <= 15;
  if (fixed && exponent <= 0) {
    // "0.", up to three zeros, the digits: the digits' leading '0' is the
    // last of those zeros or gives way to the point.
    const int leading = 1 - exponent;
    digits.Store(out + leading);
    out[0] = u'0';
    out[1] = u'.';
    for (int i = 2; i < leading; ++i) out[i] = u'0';
    return static_cast<int>(out + leading + 1 + count - start);
  }
  // Up to the point when fixed, after the first digit in scientific form.
  const int whole = fixed ? exponent : 1;
  digits.StoreWithPoint(out, whole);
  // Trailing zeros of a whole number are digits; a point with no digit after
  // it is left out.
  out += count > whole ? count + 1 : whole;
  if (fixed) return static_cast<int>(out - start);
  *out++ = u'E';
  const int shown = exponent - 1;
  out += FormatUnsigned(static_cast<uint64_t>(shown < 0 ? -shown : shown), shown < 0, out);
  return static_cast<int>(out - start);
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
