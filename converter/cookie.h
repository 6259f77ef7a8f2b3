// The one cookie model every reader yields and every writer takes.
#pragma once

#include <string>

enum class SameSite { unspecified, noRestriction, lax, strict };

struct Cookie {
  std::u16string name;
  std::u16string value;
  std::u16string domain;  // host-only cookies have no leading "."
  bool hostOnly = false;
  std::u16string path = u"/";
  bool secure = false;
  bool httpOnly = false;
  SameSite sameSite = SameSite::unspecified;
  bool session = true;
  double expiry = 0;  // seconds since 1970, a fraction allowed; unused for a session cookie
};
