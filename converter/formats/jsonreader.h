// The json reader: an array of cookie objects in the shapes of
// formats/jsoncookie.h, or a Playwright storage state, an object whose
// "cookies" array holds them.
#pragma once

#include <string_view>

#include "clock.h"
#include "cookiestream.h"
#include "formats/jsonelements.h"

// The "origins" array of a Playwright storage state (its local storage), or
// nil when `text` is not one.
IJsonObject StateOrigins(std::u16string_view text);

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
  // "element N ", N counted from 1.
  std::u16string Element() const;

  JsonElements elements_;
  Problems& problems_;
  const Clock* const listClock_;
  size_t number_ = 0;
};
