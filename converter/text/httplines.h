// The lines of HTTP messages as people copy them: a request line
// ("GET / HTTP/1.1"), a status line ("HTTP/2 200"), header lines
// ("Name: value", and HTTP/2's ":authority: host"). Cookie text read by line
// takes only its Cookie or Set-Cookie lines from them.
#pragma once

#include <optional>
#include <string_view>

// Whether `c` may stand in a header name or a cookie name (an RFC 9110 token).
bool IsTokenChar(char16_t c);

// The name of a header line, with a leading ":" for a pseudo-header; nothing
// when the line is not one. A "=" before the ":" makes it no header line.
std::optional<std::u16string_view> HeaderLineName(std::u16string_view line);

// Whether the line is a request line or a status line.
bool IsStartLine(std::u16string_view line);

// What a line of a Cookie request header block holds for cookies: the value
// of a Cookie line, nothing of any other header line or start line, the whole
// of any other line.
std::u16string_view CookiePartOfLine(std::u16string_view line, std::u16string_view headerName);
