// The set-cookie reader: one Set-Cookie response header a line (the
// "Set-Cookie:" in front optional), with its attributes Domain, Path,
// Expires, Max-Age, Secure, HttpOnly and SameSite. Status lines and other
// header lines, as in a response's headers saved by curl -D, are passed over.
#pragma once

#include <string>
#include <string_view>

#include "clock.h"
#include "cookiestream.h"
#include "text/lines.h"

class SetCookieReader : public CookieReader {
 public:
  // `text` must outlive the reader. `site` is where the headers came from:
  // a cookie without Domain is host-only on its host, and without Path gets
  // the default path of its URL's path. Max-Age counts from the whole second
  // of the clock's now. Lines that are not a cookie go to `problems`.
  SetCookieReader(std::u16string_view text, std::u16string_view site, const Clock& clock,
                  Problems& problems);

  bool Next(Cookie& cookie) override;

 private:
  bool Read(std::u16string_view line, Cookie& cookie) const;

  Lines lines_;
  const std::u16string host_;
  const std::u16string defaultPath_;
  const int64_t now_;
  Problems& problems_;
};
