// The reports for a cookie a writer leaves out or changes.
#pragma once

#include <string>
#include <string_view>

#include "cookie.h"

inline std::u16string LeftOut(const Cookie& cookie, std::u16string_view why) {
  return u"cookie \"" + cookie.name + u"\" left out: " + std::u16string(why);
}

inline std::u16string Noted(const Cookie& cookie, std::u16string_view what) {
  return u"cookie \"" + cookie.name + u"\": " + std::u16string(what);
}
