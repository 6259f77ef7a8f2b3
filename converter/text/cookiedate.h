// The date of a Set-Cookie Expires attribute, read the lenient way RFC 6265
// (section 5.1.1) reads it: "Wed, 21 Oct 2015 07:28:00 GMT" and the older
// forms with dashes or two-digit years alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Seconds since 1970 (UTC) of the date, or nothing when it is not one.
std::optional<int64_t> CookieDate(std::u16string_view text);
