// Numbers in the text formats: expiry times and Max-Age.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The decimal number `text` spells ("1740738030", "-5", "1740738030.25"),
// or nothing when it spells none.
std::optional<double> NumberOfText(std::u16string_view text);

// The whole number `text` spells, optionally signed; nothing when it spells
// none or does not fit.
std::optional<int64_t> IntegerOfText(std::u16string_view text);

// `number` in decimal digits, a fraction cut off.
std::u16string WholeNumberText(double number);
