// The netscape reader: cookies.txt as curl, wget, yt-dlp and Python's
// http.cookiejar write it. Seven TAB-separated fields a line (domain,
// include-subdomains, path, secure, expiry, name, value); "#HttpOnly_" in
// front marks an HTTP-only cookie; other "#" lines and blank lines are
// comments; expiry 0 (or empty) is a session cookie.
#pragma once

#include <string_view>

#include "cookiestream.h"
#include "text/lines.h"

class NetscapeReader : public CookieReader {
 public:
  // `text` must outlive the reader; lines that are neither a cookie nor a
  // comment go to `problems` with their number and are skipped.
  NetscapeReader(std::u16string_view text, Problems& problems)
      : lines_(text), problems_(problems) {}

  bool Next(Cookie& cookie) override;

 private:
  Lines lines_;
  Problems& problems_;
};
