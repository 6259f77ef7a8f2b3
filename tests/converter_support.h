// Helpers shared by the converter tests: the fixed moment of the worked
// example, the expected text of one record, and text conversions.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "clock.h"

// 2024-02-29 10:20:30.789, whose expiry is 2025-02-28 10:20:30 = 1740738030.
inline const LocalDateTime kLeapDayMorning{2024, 2, 29, 10, 20, 30, 789};

// The written record for the given members, as they appear in the output
// (already escaped), with the expiry of kLeapDayMorning.
inline std::string Record(std::string_view domain, std::string_view name, std::string_view value,
                          std::string_view path = "\\/") {
  return std::string(R"({"hostOnly":false,"secure":false,"httpOnly":false,"domain":")") +
         std::string(domain) +
         R"(","session":false,"source_scheme":2,"expirationDate":1740738030,"value":")" +
         std::string(value) + R"(","path":")" + std::string(path) + R"(","name":")" +
         std::string(name) + R"(","sameSite":"no_restriction"})";
}

// The ASCII text `text` as UTF-16 (the converters' output is ASCII only).
inline std::u16string Utf16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// What a character outside the BMP (two UTF-16 code units) becomes in a code
// page that lacks it: Windows replaces each unit by "?", ICU the character.
#ifdef _WIN32
inline const std::string kLackedAstral = "??";
#else
inline const std::string kLackedAstral = "?";
#endif

// UTF-16 text as ASCII with \uXXXX for anything else, for readable failures.
inline std::string Printable(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "<%04X>", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}
