// A number in its usual form read straight from the text, and its nearest
// double by a fast exact method when it has at most 19 significant digits.
// Inline: the reader takes every number of a document through them.
// Internal to the library.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "number/powers_of_five.h"

namespace json_internal {

// Exponents beyond this give zero or overflow anyway; capping keeps the
// arithmetic on them from overflowing.
inline constexpr int64_t kExponentCap = 1'000'000'000;

inline bool IsPlainDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A number in its usual form, read straight from the text: an optional '-',
// digits, optionally a point with digits, optionally an exponent. Its value
// is `digits` × 10^`scale` while `significant` (the digits from the first
// non-zero one on) is at most 19; beyond that `digits` has wrapped.
template <class Unit = char16_t>
struct PlainNumber {
  const Unit* end = nullptr;  // after its last character
  bool negative = false;
  bool point = false;
  bool exponent = false;
  int64_t fractionDigits = 0;
  int64_t significant = 0;
  uint64_t digits = 0;
  int64_t scale = 0;
};

#ifdef __SSE2__
// The value of the eight units at `p` (UTF-16 units or bytes) when all are
// digits, else -1: pairs of digits, then pairs of pairs, by multiply-adds.
template <class Unit>
inline int64_t EightDigits(const Unit* p) {
  __m128i units;
  if constexpr (sizeof(Unit) == 1)
    units = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
  else
    units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i digits = _mm_sub_epi16(units, _mm_set1_epi16(u'0'));
  const __m128i above = _mm_subs_epu16(digits, _mm_set1_epi16(9));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF) return -1;
  const __m128i pairs = _mm_madd_epi16(digits, _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1));
  const __m128i packed = _mm_packs_epi32(pairs, pairs);
  const __m128i fours = _mm_madd_epi16(packed, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  const auto high = static_cast<uint32_t>(_mm_cvtsi128_si32(fours));
  const auto low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(fours, 4)));
  return int64_t{high} * 10000 + low;
}
#endif


// w × 10^q as the nearest double, by Eisel and Lemire's method: w, shifted to
// fill 64 bits, times the 128-bit power of five, whose top bits hold the
// result's mantissa. False when the product lies too near a halfway point to
// decide, or the result would be subnormal or infinite: from_chars decides
// those.
inline __attribute__((always_inline)) bool DecimalToDouble(uint64_t w, int64_t q, bool negative,
                                                          double& out) {
  if (w == 0) {
    out = negative ? -0.0 : 0.0;
    return true;
  }
  if (q < kSmallestPowerOfFive || q > kLargestPowerOfFive) return false;
  const int lz = std::countl_zero(w);
  w <<= lz;
  const Power128& power = kPowersOfFive[q - kSmallestPowerOfFive];
  // 55 bits decide a double (its 53, one to round, one to spare): the first
  // product settles them unless the nine bits below are all ones.
  constexpr uint64_t kBelowMask = 0x1FF;
  const unsigned __int128 first = static_cast<unsigned __int128>(w) * power.high;
  uint64_t high = static_cast<uint64_t>(first >> 64);
  uint64_t low = static_cast<uint64_t>(first);
  if ((high & kBelowMask) == kBelowMask) {
    const auto cross = static_cast<uint64_t>((static_cast<unsigned __int128>(w) * power.low) >> 64);
    low += cross;
    if (low < cross) ++high;
  }
  // Outside 5^-27..5^55 the table is not exact: an all-ones remainder may hide a carry.
  if (low == ~uint64_t{0} && (q < -27 || q > 55)) return false;

  const int upper = static_cast<int>(high >> 63);
  const int shift = upper + 64 - 52 - 3;
  uint64_t mantissa = high >> shift;
  // floor(log2(10^q)) + 63, from 217706 / 2^16 ≈ log2(10), plus the bias.
  int64_t exponent = ((217706 * q) >> 16) + 63 + upper - lz + 1023;
  if (exponent <= 0 || exponent >= 0x7FF) return false;
  // Exactly halfway between two doubles (possible only for small q): round
  // to even rather than up.
  if (low <= 1 && q >= -4 && q <= 23 && (mantissa & 3) == 1 && (mantissa << shift) == high)
    mantissa &= ~uint64_t{1};
  mantissa += mantissa & 1;
  mantissa >>= 1;
  if (mantissa >= uint64_t{2} << 52) {
    mantissa = uint64_t{1} << 52;
    ++exponent;
  }
  if (exponent >= 0x7FF) return false;
  mantissa &= ~(uint64_t{1} << 52);
  out = std::bit_cast<double>(mantissa | static_cast<uint64_t>(exponent) << 52 |
                              static_cast<uint64_t>(negative) << 63);
  return true;
}

// Reads such a number from `p` on, up to `end` (nullptr: the text ends at a
// U+0000); units before `readEnd` may be read in blocks. False when the text
// there does not begin with one; what follows the number is not looked at.
template <class Unit>
inline __attribute__((always_inline)) bool ScanPlainNumber(const Unit* p, const Unit* end,
                                                          const Unit* readEnd,
                                                          PlainNumber<Unit>& number) noexcept {
  // The text's U+0000 stops every run where no end is given.
  const auto digitAt = [end](const Unit* q) { return q != end && IsPlainDigit(*q); };
  const auto digitRun = [&](const Unit* q, uint64_t& w) {
#ifdef __SSE2__
    for (; readEnd - q >= 8; q += 8) {
      const int64_t eight = EightDigits(q);
      if (eight < 0) {
        // The run ends within this block, before the end: no end to check.
        for (; IsPlainDigit(*q); ++q) w = w * 10 + (*q - u'0');
        return q;
      }
      w = w * 100'000'000 + static_cast<uint64_t>(eight);
    }
#endif
    for (; digitAt(q); ++q) w = w * 10 + (*q - u'0');
    return q;
  };
  number.negative = p != end && *p == u'-';
  p += number.negative;
  const Unit* const whole = p;
  while (p != end && *p == u'0') ++p;
  uint64_t w = 0;
  const Unit* significant = p;
  p = digitRun(p, w);
  if (p == whole) return false;
  int64_t count = p - significant;
  int64_t scale = 0;
  number.point = p != end && *p == u'.';
  if (number.point) {
    const Unit* const fraction = ++p;
    if (count == 0)
      while (p != end && *p == u'0') ++p;
    significant = p;
    p = digitRun(p, w);
    if (!digitAt(fraction)) return false;
    count += p - significant;
    number.fractionDigits = p - fraction;
    scale = -number.fractionDigits;
  }
  number.exponent = p != end && (*p == u'e' || *p == u'E');
  if (number.exponent) {
    ++p;
    const bool negativeExponent = p != end && *p == u'-';
    if (p != end && (*p == u'+' || *p == u'-')) ++p;
    const Unit* const digits = p;
    int64_t exponent = 0;
    for (; digitAt(p); ++p) exponent = std::min(exponent * 10 + (*p - u'0'), kExponentCap);
    if (p == digits) return false;
    scale += negativeExponent ? -exponent : exponent;
  }
  number.end = p;
  number.significant = count;
  number.digits = w;
  number.scale = scale;
  return true;
}

// The nearest double to a scanned number of at most 19 significant digits;
// false when that takes the slow exact way (TextToDouble takes it).
template <class Unit>
inline bool PlainNumberToDouble(const PlainNumber<Unit>& number, double& out) noexcept {
  return number.significant <= 19 &&
         DecimalToDouble(number.digits, number.scale, number.negative, out);
}

}  // namespace json_internal
