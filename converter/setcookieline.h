// One Set-Cookie header's value taken apart as browsers take it (RFC 6265
// section 5.2, with the changes of RFC 6265bis): the name-value pair up to
// the first ";", then the attributes, their names without case, the last
// of each name winning. What the attributes mean for the cookie is the
// jar's to decide (cookiejar.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookie.h"

struct SetCookieLine {
  std::u16string_view name;  // empty for a pair without "="
  std::u16string_view value;
  std::optional<int64_t> maxAge;   // seconds, held to the range of int64_t
  std::optional<int64_t> expires;  // seconds since 1970 of a date the cookie-date rules read
  std::optional<std::u16string_view> domain;  // without one leading "."
  bool hasPath = false;
  std::u16string_view path;  // empty for a Path that does not begin with "/": the default path
  bool secure = false;
  bool httpOnly = false;
  SameSite sameSite = SameSite::unspecified;
  // What was read but not taken: an attribute too long, a Max-Age beyond 64
  // bits (taken as the largest there is).
  std::vector<std::u16string> notes;
};

// The pair and attributes of `text` (a header's value, without
// "Set-Cookie:"), or nothing, with the reason in `why`, when a browser
// ignores the whole line: a control character other than TAB, or a name
// and value longer than 4096 bytes together.
std::optional<SetCookieLine> ParseSetCookieLine(std::u16string_view text, std::u16string& why);

// The length of `text` in UTF-8 bytes, the measure of the size limits.
size_t Utf8Length(std::u16string_view text);
