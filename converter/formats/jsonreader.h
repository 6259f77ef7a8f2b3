// The json reader: cookies as browser cookie extensions export them, an array
// of objects with lower-case members (domain, name, value, path, hostOnly,
// secure, httpOnly, sameSite, session, expirationDate), or a Playwright
// storage state, an object whose "cookies" array has expires (-1 for a
// session cookie) and sameSite "Strict", "Lax" or "None".
#pragma once

#include <string_view>

#include "clock.h"
#include "cookiestream.h"
#include "formats/jsonelements.h"

class JsonReader : public CookieReader {
 public:
  // `text` must outlive the reader. With `listClock`, an element with the
  // member "Domain" is read by the window's list rules (expiry from that
  // clock), as auto-detection does; elements that are not cookies go to
  // `problems` with their number.
  JsonReader(std::u16string_view text, Problems& problems, const Clock* listClock = nullptr)
      : elements_(text, /*cookiesMember=*/true), problems_(problems), listClock_(listClock) {}

  bool Next(Cookie& cookie) override;
  bool Rejected() const override { return elements_.Failed(); }
  bool Settled() const override { return elements_.Done(); }

 private:
  JsonElements elements_;
  Problems& problems_;
  const Clock* const listClock_;
  size_t number_ = 0;
};
