// Cookie header text split into its items at ";", with the window's quote
// rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
