// Decimal text to double: the library's own conversion of up to 19
// significant digits must give exactly the double that std::from_chars gives,
// including ties, the ends of the double range and texts it leaves to
// from_chars (subnormals, more digits, out of range).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "number/numbers.h"

namespace {

// Compares bit for bit (so -0.0 differs from 0.0); texts that from_chars does
// not read whole or reads out of range are not compared.
void ExpectSameAsFromChars(const std::string& text) {
  double expected = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
  if (error != std::errc() || end != text.data() + text.size()) return;
  double ours = 0;
  ASSERT_TRUE(json_internal::TextToDouble(TJsonString(text.begin(), text.end()), ours)) << text;
  ASSERT_EQ(std::memcmp(&ours, &expected, sizeof ours), 0)
      << text << ": " << ours << " instead of " << expected;
}

TEST(JsonNumberText, EdgesOfTheDoubleRange) {
  for (const char* text :
       {"0", "-0", "0.000e5", "1", "0.1", "0.3", "-65.613616999999977", "1e22", "1e23",
        "9007199254740993",       // halfway between two doubles: rounds to even
        "9007199254740995",       // halfway: rounds up to even
        "1234567890123456789",    // 19 digits
        "12345678901234567890",   // 20 digits
        "1.7976931348623157e308", "1.7976931348623158e308", "2.2250738585072014e-308",
        "2.2250738585072011e-308",  // subnormal
        "4.9e-324", "5e-324", "1e-320", "0.000001e-300", "123456e-330"})
    ExpectSameAsFromChars(text);
}

// Random mantissas and exponents over the whole range, and integers at and
// next to the halfway points between doubles.
TEST(JsonNumberText, RandomTextsReadAsFromCharsReadsThem) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 100000; ++i) {
    std::string digits = std::to_string(random());
    digits.resize(1 + random() % digits.size());
    const int exponent = static_cast<int>(random() % 700) - 360;
    ExpectSameAsFromChars(digits + "e" + std::to_string(exponent));

    double bits;
    const uint64_t pattern = random();
    std::memcpy(&bits, &pattern, sizeof bits);
    if (!std::isfinite(bits)) continue;
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", 1 + static_cast<int>(random() % 17), bits);
    ExpectSameAsFromChars(text);

    const int shift = 1 + static_cast<int>(random() % 11);
    const uint64_t mantissa = (random() >> 11) | uint64_t{1} << 52;
    const unsigned __int128 tie =
        (static_cast<unsigned __int128>(mantissa) << shift) | (uint64_t{1} << (shift - 1));
    if (tie < 10'000'000'000'000'000'000u) {
      const std::string integer = std::to_string(static_cast<uint64_t>(tie ^ (random() & 1)));
      ExpectSameAsFromChars(integer);
      ExpectSameAsFromChars(integer.substr(0, 3) + "." + integer.substr(3) + "e" +
                            std::to_string(integer.size() - 3));
    }
  }
}

}  // namespace
