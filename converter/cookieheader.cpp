// The cookie-header conversion: trim, filter through the code page, split at
// ";", cut each item at its first "=", one record per named item.
#include "cookieheader.h"

#include <exception>

#include "cookierecord.h"
#include "text.h"

namespace {

constexpr char16_t kDelimiter = u';';
constexpr char16_t kQuote = u'"';

// Reads the item that starts at `pos` and leaves `pos` after it: on the ";"
// that ends it, at the end of the text, or (after a quoted item) on the
// character that starts the next item.
TJsonString ReadItem(std::u16string_view text, size_t& pos) {
  if (pos < text.size() && text[pos] == kQuote) {
    TJsonString item;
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
    return item;
  }
  const size_t end = std::min(text.find(kDelimiter, pos), text.size());
  TJsonString item(text.substr(pos, end - pos));
  pos = end;
  return item;
}

}  // namespace

std::vector<TJsonString> SplitCookieItems(std::u16string_view text) {
  std::vector<TJsonString> items;
  if (text.empty()) return items;
  size_t pos = 0;
  for (;;) {
    items.push_back(ReadItem(text, pos));
    if (pos == text.size()) break;
    // A ";" ends the item; at the very end it still opens one empty item.
    if (text[pos] == kDelimiter) ++pos;
  }
  return items;
}

TJsonString SiteDomain(std::u16string_view site) {
  if (site.empty() || site.front() == u'.') return TJsonString(site);
  return u"." + TJsonString(site);
}

TJsonString ConvertCookieHeader(std::u16string_view text, std::u16string_view site,
                                const Clock& clock, const CodePage& codePage) {
  const TJsonString cookies = codePage.Filter(Trim(text));
  const TJsonString domain = SiteDomain(codePage.Filter(Trim(site)));
  IJsonObject results = NewResultArray();
  // A failure while handling the items (running out of memory) ends the loop;
  // the records made until then are still written.
  try {
    for (const TJsonString& rawItem : SplitCookieItems(cookies)) {
      const std::u16string_view item = Trim(rawItem);
      const size_t equals = item.find(u'=');
      if (equals == std::u16string_view::npos || equals == 0) continue;  // no "=", or no name
      const CookieFields cookie{domain, u"/", TJsonString(item.substr(0, equals)),
                                TJsonString(item.substr(equals + 1))};
      AppendRecord(results, NewCookieRecord(cookie, clock));
    }
  } catch (const std::exception&) {
  }
  return ResultText(results);
}
