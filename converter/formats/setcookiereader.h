// The set-cookie reader: one Set-Cookie response header a line (the
// "Set-Cookie:" in front optional), each stored by the cookie jar's rules as
// a browser stores it; the reader yields what the jar holds at the end.
// Status lines and other header lines, as in a response's headers saved by
// curl -D, are passed over.
#pragma once

#include <string>
#include <string_view>

#include "clock.h"
#include "cookiejar.h"
#include "cookiestream.h"
#include "requesturl.h"
#include "text/lines.h"

class SetCookieReader : public CookieReader {
 public:
  // `text` must outlive the reader. `site` is where the headers came from:
  // a cookie without Domain is host-only on its host, and without Path gets
  // the default path of its URL's path; a site without a scheme counts as
  // https. Max-Age counts from the whole second of the clock's now. Lines
  // the jar refuses go to `problems` with the rule they broke.
  SetCookieReader(std::u16string_view text, std::u16string_view site, const Clock& clock,
                  Problems& problems);

  bool Next(Cookie& cookie) override;

 private:
  // Every line into the jar.
  void StoreAll();

  Lines lines_;
  Problems& problems_;
  CookieJar jar_;
  bool stored_ = false;
};
