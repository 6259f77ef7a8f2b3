// What every writer but the window's records refuses, and the report for a
// cookie a writer leaves out.
#pragma once

#include <string>
#include <string_view>

#include "cookie.h"
#include "cookiestream.h"

// "cookie "NAME" left out: WHY", control characters in the name shown as \uXXXX.
std::u16string LeftOut(const Cookie& cookie, std::u16string_view why);

// Whether `text` holds a control character (U+0000 to U+001F or U+007F).
bool HasControlCharacter(std::u16string_view text);

// True, with a report, when the cookie's name or value holds a control
// character: browsers refuse such a cookie, and the programs reading the
// other formats read it each their own way.
bool RefusedForControlCharacter(const Cookie& cookie, Problems& problems);
