// The header reader: split at ";", cut each item at its first "=", one cookie
// per named item; nothing else is done to names and values.
#include "formats/headerreader.h"

#include <utility>

#include "text/expiry.h"
#include "text/httplines.h"
#include "text/site.h"
#include "text/text.h"

namespace {

// The text without a leading "Cookie:" (any case), as developer tools copy
// the whole request header line.
std::u16string_view WithoutHeaderName(std::u16string_view text) {
  constexpr std::u16string_view kName = u"Cookie:";
  return StartsWithNoCase(text, kName) ? text.substr(kName.size()) : text;
}

}  // namespace

HeaderReader::HeaderReader(std::u16string_view text, std::u16string_view site,
                           const Clock& clock, bool byLine)
    : lines_(byLine ? text : std::u16string_view()),
      byLine_(byLine),
      items_(byLine ? std::u16string_view() : WithoutHeaderName(text)),
      clock_(clock),
      host_(HostOnlyDomain(site)),
      domain_(SiteDomain(site)),
      https_(IsHttpsSite(site)),
      addressSite_(byLine && IsIpv6Address(host_)) {}

bool HeaderReader::Next(Cookie& cookie) {
  for (;;) {
    while (items_.Next(item_)) {
      const std::u16string_view item = Trim(item_);
      const size_t equals = item.find(u'=');
      if (equals == std::u16string_view::npos || equals == 0) continue;  // no "=", or no name
      cookie = Cookie();
      cookie.name = item.substr(0, equals);
      // The value is cut out of the item's own buffer rather than copied, so
      // that a cookie of any size is held once beside the text.
      const size_t end = static_cast<size_t>(item.data() - item_.data()) + item.size();
      const size_t begin = static_cast<size_t>(item.data() - item_.data()) + equals + 1;
      std::swap(cookie.value, item_);
      cookie.value.erase(end);
      cookie.value.erase(0, begin);
      cookie.domain = domain_;
      cookie.session = false;
      cookie.expiry = static_cast<double>(ExpiryFor(clock_.Now()));
      const bool hostPrefix = cookie.name.starts_with(u"__Host-");
      cookie.secure = https_ || hostPrefix || cookie.name.starts_with(u"__Secure-");
      // The window's header keeps every cookie on the site as typed; elsewhere
      // a __Host- cookie is host-only, as its prefix demands.
      if ((hostPrefix && byLine_) || addressSite_) {
        cookie.hostOnly = true;
        cookie.domain = host_;
      }
      return true;
    }
    std::u16string_view line;
    if (!byLine_ || !lines_.Next(line)) return false;
    line = Trim(line);
    items_ = CookieItems(line.starts_with(u'#') ? std::u16string_view() : CookiePartOfLine(line, u"Cookie"));
  }
}
