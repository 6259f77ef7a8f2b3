// The list reader: the window's JSON cookie list, an array of objects with
// the members Domain, name, value and optionally Path (names matched with
// case); a single such object without the brackets is a list of one.
#pragma once

#include <string_view>

#include <quorlin/jsonobject.h>

#include "clock.h"
#include "cookiestream.h"
#include "formats/jsonelements.h"

// The cookie of a list element by the window's rules, or false when the
// element lacks Domain, name or value. Each member is taken by its text form
// (a number as its JSON text, null as the empty text); the flags are those of
// a record, and the expiry is the window's twelve months from the clock's now.
bool ListCookie(TJsonObject& element, const Clock& clock, Cookie& cookie);

class ListReader : public CookieReader {
 public:
  // `text` (trimmed, and filtered when the conversion does that) must outlive
  // the reader; the clock as for ListCookie.
  ListReader(std::u16string_view text, const Clock& clock);

  bool Next(Cookie& cookie) override;
  // Text without "{" or "}", or that the lenient reader does not read as an
  // array or object.
  bool Rejected() const override { return braceless_ || elements_.Failed(); }
  bool Settled() const override { return braceless_ || elements_.Done(); }

  // How many skipped elements carry a lower-case "domain": an extension's
  // export, which the json reader reads.
  size_t LowerCaseDomains() const { return lowerCaseDomains_; }

 private:
  const Clock& clock_;
  const bool braceless_;
  JsonElements elements_;
  size_t lowerCaseDomains_ = 0;
};
