// What a cookies.txt line may hold so that curl, wget and Python's
// http.cookiejar all read it as one and the same cookie. Each reads the
// format its own way: curl reads a line that begins with "Set-Cookie:" as a
// header, skips blanks in front, strips one leading dot, collapses empty
// fields and reads lines of up to 4,999 bytes; wget skips leading white
// space, reads "#HttpOnly_" as a comment and "host:port" as a port; Python
// takes a line that begins with "#" or "$" after white space for a comment,
// splits lines at a lone CR, and reads the expiry through a double. The
// netscape writer leaves out what these rules refuse, and the netscape
// reader skips such lines; both say why.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The longest line curl reads, in UTF-8 bytes without its line end (curl
// reads a line into 5,000 bytes, CR LF and NUL included, and skips longer
// ones).
inline constexpr size_t kLongestCookiesTxtLine = 4997;

// The latest expiry, in seconds, that all three read exactly: wget and
// Python hold it as a double.
inline constexpr double kLatestCookiesTxtExpiry = 0x1p53;

// Why a line of these fields would not be read alike, or nothing when it
// would.
std::optional<std::u16string_view> UnsharedFields(std::u16string_view domain,
                                                  std::u16string_view path,
                                                  std::u16string_view name,
                                                  std::u16string_view value);

// The reason for a line longer than kLongestCookiesTxtLine, or nothing.
std::optional<std::u16string_view> TooLongLine(std::u16string_view line);
