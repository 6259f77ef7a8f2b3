// The report for a cookie a writer leaves out.
#pragma once

#include <string>
#include <string_view>

#include "cookie.h"

inline std::u16string LeftOut(const Cookie& cookie, std::u16string_view why) {
  return u"cookie \"" + cookie.name + u"\" left out: " + std::u16string(why);
}
