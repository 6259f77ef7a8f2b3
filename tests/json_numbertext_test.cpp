// Tests of the exact number texts the writer lays out: integers at every digit
// count (the boundaries 10^k - 1 and 10^k), and doubles with every count of
// significant digits at every decimal exponent, fixed and scientific, so that
// each placement of the point, the leading zeros and the exponent is seen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include <quorlin/jsonobject.h>

namespace {

std::string Written(const IJsonObject& value) {
  std::string text;
  for (char16_t c : value->AsJSon(false, true, false)) text += static_cast<char>(c);
  return text;
}

template <class T>
std::string WrittenNumber(T number) {
  return Written(IJsonObject(new TJsonObject(number)));
}

TEST(JsonNumberText, IntegersAtEveryDigitCount) {
  int64_t power = 1;
  for (int digits = 1; digits <= 19; ++digits, power *= 10) {
    for (int64_t value : {power, power - 1, power + 7, 2 * power - 1}) {
      EXPECT_EQ(WrittenNumber(value), std::to_string(value));
      EXPECT_EQ(WrittenNumber(-value), std::to_string(-value));
    }
    if (digits == 19) break;  // 10^19 does not fit
  }
  // Digits are made four at a time: every group of four, in each place.
  for (int64_t group = 0; group < 10000; ++group) {
    for (int64_t value : {group, group * 10000 + (9999 - group), group * 100000000 + 99990000,
                          group * 1000000000000 + group}) {
      ASSERT_EQ(WrittenNumber(value), std::to_string(value));
    }
  }
  EXPECT_EQ(WrittenNumber(std::numeric_limits<int64_t>::max()), "9223372036854775807");
  EXPECT_EQ(WrittenNumber(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

// The text for significant digits `digits` (no trailing zero) of a number
// 0.digits x 10^exponent: fixed from 10^-4 up to below 10^15, else one digit,
// the rest after a point, and E with the power.
std::string LaidOut(const std::string& digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  if (exponent >= -3 && exponent <= 0) return "0." + std::string(-exponent, '0') + digits;
  if (exponent >= 1 && exponent <= 15) {
    if (count <= exponent) return digits + std::string(exponent - count, '0');
    return digits.substr(0, exponent) + "." + digits.substr(exponent);
  }
  return digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "E" +
         std::to_string(exponent - 1);
}

TEST(JsonNumberText, DoublesWithEveryDigitCountAtEveryExponent) {
  std::mt19937 random(20261215);
  for (int exponent = -6; exponent <= 18; ++exponent) {
    for (int count = 1; count <= 15; ++count) {
      for (int sample = 0; sample < 4; ++sample) {
        // Random digits, the first and the last other than zero.
        std::string digits(1, static_cast<char>('1' + random() % 9));
        for (int i = 1; i < count; ++i)
          digits += static_cast<char>('0' + random() % 10);
        if (count > 1) digits.back() = static_cast<char>('1' + random() % 9);
        const double value =
            std::strtod(("0." + digits + "e" + std::to_string(exponent)).c_str(), nullptr);
        const std::string expected = LaidOut(digits, exponent);
        EXPECT_EQ(WrittenNumber(value), expected) << digits << " e" << exponent;
        EXPECT_EQ(WrittenNumber(-value), "-" + expected) << digits << " e" << exponent;
      }
    }
  }
}

}  // namespace
