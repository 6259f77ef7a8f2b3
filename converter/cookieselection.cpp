// Cookies are held only when their order or their sites are known at the
// end: for a URL, the ones it sends; for the one-site rule, all of them (a
// single header's worth).
#include "cookieselection.h"

#include <algorithm>

#include "cookiesending.h"

void CookieSelection::Take(const Cookie& cookie, CookieWriter& writer) {
  if (setting_.domain && !IsOfDomain(cookie, *setting_.domain)) return;
  if (setting_.url) {
    if (IsSentWith(cookie, *setting_.url, now_)) held_.push_back(cookie);
  } else if (setting_.oneSite) {
    held_.push_back(cookie);
  } else {
    writer.Write(cookie);
  }
}

std::vector<std::u16string> CookieSelection::Finish(CookieWriter& writer) {
  if (setting_.oneSite) {
    std::vector<std::u16string> sites;
    for (const Cookie& cookie : held_)
      if (std::u16string site = SiteOf(cookie); std::find(sites.begin(), sites.end(), site) == sites.end())
        sites.push_back(std::move(site));
    if (sites.size() > 1) return sites;
  }
  if (setting_.url) SortForSending(held_);
  for (const Cookie& cookie : held_) writer.Write(cookie);
  held_.clear();
  return {};
}
