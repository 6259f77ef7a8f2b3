// The har reader: the cookies a browser held at the end of a HAR recording.
// Each entry's Set-Cookie response headers are stored by the set-cookie
// reader's rules, with the entry's URL as the site and its start time as
// the moment Max-Age counts from; a cookie of the same name, domain and path
// replaces the one before, and one that has run out removes it. A request
// cookie the store does not hold yet is host-only on the request URL's
// host, a session cookie.
#pragma once

#include <string_view>
#include <vector>

#include "cookiestream.h"

class HarReader : public CookieReader {
 public:
  // `text` must outlive the reader.
  HarReader(std::u16string_view text, Problems& problems) : text_(text), problems_(problems) {}

  bool Next(Cookie& cookie) override;
  // The text is not a HAR document (no log with entries).
  bool Rejected() const override { return rejected_; }

 private:
  // Reads the whole recording into the store.
  void Record();

  std::u16string_view text_;
  Problems& problems_;
  bool recorded_ = false;
  bool rejected_ = false;
  std::vector<Cookie> store_;
  size_t next_ = 0;
};
