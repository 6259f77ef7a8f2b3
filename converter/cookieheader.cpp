// The cookie-header conversion: trim, filter through the code page, split at
// ";", cut each item at its first "=", one record per named item.
#include "converter/cookieheader.h"

#include <exception>

#include "converter/cookierecord.h"
#include "converter/text.h"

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

TJsonString SiteDomain(std::u16string_view site) {
  if (site.empty() || site.front() == u'.') return TJsonString(site);
  return u"." + TJsonString(site);
}

TJsonString ConvertCookieHeader(std::u16string_view text, std::u16string_view site,
                                const Clock& clock, const CodePage& codePage) {
  const TJsonString cookies = codePage.Filter(Trim(text));
  // Every record of this conversion has the same domain and path.
  const IJsonObject domain = TextValue(SiteDomain(codePage.Filter(Trim(site))));
  const IJsonObject path = TextValue(u"/");
  CookieRecords records(clock);
  // A failure while handling the items (running out of memory) ends the loop;
  // the records made until then are still written.
  try {
    CookieItems items(cookies);
    for (TJsonString rawItem; items.Next(rawItem);) {
      const std::u16string_view item = Trim(rawItem);
      const size_t equals = item.find(u'=');
      if (equals == std::u16string_view::npos || equals == 0) continue;  // no "=", or no name
      records.Append({domain, path, TextValue(item.substr(0, equals)),
                      TextValue(item.substr(equals + 1))});
    }
  } catch (const std::exception&) {
  }
  return records.Text();
}
