// The cookie-list conversion of the window: a JSON array of cookie objects
// (members Domain, name, value and optionally Path) to the JSON array of
// cookie records.
#pragma once

#include <string>
#include <string_view>

#include "clock.h"
#include "text/codepage.h"

// The text shown in place of a result when the input is not a JSON cookie list.
inline constexpr std::u16string_view kNotJsonMessage = u"原始数据非JSON格式,不能转换";

// The JSON text for `text` (the upper text area, lines joined with CR LF), or
// kNotJsonMessage when the text is not a JSON cookie list.
std::u16string ConvertCookieList(std::u16string_view text, const Clock& clock,
                                 const CodePage& codePage);
