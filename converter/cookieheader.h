// The cookie-header conversion of the window: "name=value; name=value" text
// to the JSON array of cookie records, every record bound to one site.
#pragma once

#include <string>
#include <string_view>

#include "clock.h"
#include "text/codepage.h"
#include "text/cookieitems.h"
#include "text/site.h"

// The JSON text for `text` (the upper text area, lines joined with CR LF) and
// `site` (the site box). Never rejects its input: text without any usable
// "name=value" item gives "[]".
std::u16string ConvertCookieHeader(std::u16string_view text, std::u16string_view site,
                                   const Clock& clock, const CodePage& codePage);
