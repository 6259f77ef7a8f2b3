// Splitting cookie text at ";": plain items run to the next ";", quoted
// items to their closing quote.
#include "text/cookieitems.h"

#include <algorithm>

namespace {

constexpr char16_t kDelimiter = u';';
constexpr char16_t kQuote = u'"';

// Reads the item that starts at `pos` into `item` and leaves `pos` after it:
// on the ";" that ends it, at the end of the text, or (after a quoted item) on
// the character that starts the next item.
void ReadItem(std::u16string_view text, size_t& pos, TJsonString& item) {
  item.clear();
  if (pos < text.size() && text[pos] == kQuote) {
    ++pos;
    while (pos < text.size()) {
      const char16_t c = text[pos++];
      if (c != kQuote) {
        item += c;
      } else if (pos < text.size() && text[pos] == kQuote) {
        item += kQuote;  // a doubled quote stands for one
        ++pos;
      } else {
        break;  // the closing quote
      }
    }
    return;
  }
  const size_t end = std::min(text.find(kDelimiter, pos), text.size());
  item.assign(text.substr(pos, end - pos));
  pos = end;
}

}  // namespace

bool CookieItems::Next(TJsonString& item) {
  if (done_) return false;
  ReadItem(text_, pos_, item);
  if (pos_ == text_.size())
    done_ = true;
  else if (text_[pos_] == kDelimiter)
    ++pos_;  // a ";" ends the item; at the very end it still opens one empty item
  return true;
}

std::vector<TJsonString> SplitCookieItems(std::u16string_view text) {
  std::vector<TJsonString> items;
  CookieItems reader(text);
  for (TJsonString item; reader.Next(item);) items.push_back(item);
  return items;
}
