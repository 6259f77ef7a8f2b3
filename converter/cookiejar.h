// The cookie jar: which cookies of Set-Cookie headers a browser keeps, as
// current browsers do it (the storage model of RFC 6265 section 5.3 with
// the changes of RFC 6265bis, and Chromium's choices where they leave
// room). A cookie with the name, domain and path of one kept before
// replaces it; one that arrives expired deletes it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "cookie.h"
#include "requesturl.h"
#include "setcookieline.h"

class CookieJar {
 public:
  enum class Outcome { stored, deleted, refused };

  // Takes the cookie of `line`, received in answer to `request` at `now`
  // (seconds since 1970). A refused cookie's reason goes to `why`.
  Outcome Store(const SetCookieLine& line, const RequestUrl& request, int64_t now,
                std::u16string& why);

  // The cookies kept, in their creation order, moved out of the jar.
  std::vector<Cookie> Take();

 private:
  std::vector<Cookie> cookies_;
  std::vector<bool> deleted_;                             // by the index in cookies_
  std::unordered_map<std::u16string, size_t> positions_;  // the index of each name, domain and path
};

// The longest a cookie lives: 400 days.
inline constexpr int64_t kMaxCookieLifetime = 400 * 86400;
