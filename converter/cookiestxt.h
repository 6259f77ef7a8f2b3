// The window's "Save as cookies.txt…": the records shown in the lower box
// (or any cookies in the json reader's shapes) as cookies.txt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cookiestream.h"

// The cookies.txt text of the cookies in `records`, or nothing when the text
// holds none. Cookies the format cannot carry go to `problems`.
std::optional<std::u16string> CookiesTxtOfRecords(std::u16string_view records, Problems& problems);
