// The lwp reader: Python's http.cookiejar.LWPCookieJar files, one
// "Set-Cookie3:" line a cookie after the "#LWP-Cookies-2.0" line:
//   Set-Cookie3: name="value"; path="/"; domain=".example.com"; path_spec;
//   secure; expires="2025-02-28 10:20:30Z"; HttpOnly=None; version=0
// A domain with a leading "." includes subdomains; no expires (or
// "discard") is a session cookie.
#pragma once

#include <string_view>

#include "cookiestream.h"
#include "text/lines.h"

class LwpReader : public CookieReader {
 public:
  // `text` must outlive the reader; lines that are neither a cookie, a
  // comment nor blank go to `problems` with their number.
  LwpReader(std::u16string_view text, Problems& problems) : lines_(text), problems_(problems) {}

  bool Next(Cookie& cookie) override;

 private:
  Lines lines_;
  Problems& problems_;
};
