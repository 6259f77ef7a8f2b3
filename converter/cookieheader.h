// The cookie-header conversion: "name=value; name=value" text to the JSON
// array of cookie records, every record bound to one site.
#pragma once

#include <string_view>
#include <vector>

#include "converter/clock.h"
#include "converter/codepage.h"
#include <quorlin/jsontypes.h>

// The items of a cookie text split at ";". An item that begins with a double
// quote is a quoted item: it runs to the next lone quote, doubled quotes
// inside stand for one, and the quotes are dropped; a quote anywhere else is
// an ordinary character, as are spaces and line breaks.
std::vector<TJsonString> SplitCookieItems(std::u16string_view text);

// The same items read one at a time, each into a buffer the caller reuses.
class CookieItems {
 public:
  explicit CookieItems(std::u16string_view text) : text_(text), done_(text.empty()) {}
  // Reads the next item into `item`; false when there is none left.
  bool Next(TJsonString& item);

 private:
  std::u16string_view text_;
  size_t pos_ = 0;
  bool done_;
};

// The record domain for a site text: a "." is put in front unless the text is
// empty or already begins with one.
TJsonString SiteDomain(std::u16string_view site);

// The JSON text for `text` (the upper text area, lines joined with CR LF) and
// `site` (the site box). Never rejects its input: text without any usable
// "name=value" item gives "[]".
TJsonString ConvertCookieHeader(std::u16string_view text, std::u16string_view site,
                                const Clock& clock, const CodePage& codePage);
