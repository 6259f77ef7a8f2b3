// Number text without the locale: reading integers and decimals the way the
// value conversions and the reader need them, and writing the number text of
// integers, doubles and currency values. Internal to the library.
#pragma once

#include <cstdint>
#include <string_view>

#include <quorlin/jsontypes.h>

namespace json_internal {

// Room for the longest number text any Format function writes.
inline constexpr int kNumberTextMax = 32;

// The platform integer syntax: optional leading spaces, optional sign, then
// decimal digits, or hex digits after "$", "x", "X", "0x" or "0X". False (and
// `out` untouched) for an empty text, any other character, or overflow.
bool TextToInt64(std::u16string_view text, int64_t& out) noexcept;

// The platform decimal syntax: optional leading spaces, optional sign, digits
// with '.' as the point whatever the locale, optional exponent. False unless
// the whole text is such a number.
bool TextToDouble(std::u16string_view text, double& out) noexcept;

// The whole text read as a decimal amount in ten-thousandths, rounded half to
// even. False unless the whole text is a decimal number in range.
bool TextToCurrency(std::u16string_view text, Currency& out) noexcept;

// The reader's numbers, which never fail: the integer of an optional '-' and
// digits (saturated beyond the 64-bit range; 0 for any other text); the
// nearest double (0 for text that is no number, or beyond the range); the
// currency amount in ten-thousandths of `units` with `decimals` (0 to 4)
// digits after where the point stood (saturated).
int64_t ReaderInteger(std::u16string_view text) noexcept;
double ReaderDouble(std::u16string_view text) noexcept;
int64_t ReaderCurrency(int64_t units, int decimals) noexcept;

// Round half to even to a signed 64-bit integer; false for NaN, infinities
// and results outside the range. Takes extended precision so that a scaled
// amount (a double times 10000) is rounded before it is cut to a double.
bool RoundHalfEven(long double d, int64_t& out) noexcept;

// Each writes the number text into `out` (at least kNumberTextMax units) and
// returns its length.
int FormatInt64(int64_t value, char16_t* out) noexcept;
int FormatDouble(double value, char16_t* out) noexcept;
int FormatCurrency(Currency value, char16_t* out) noexcept;

}  // namespace json_internal
