// Only the cookies a URL is sent are held, for their order. The one-site
// rule holds no cookie: it notes each new site as the cookies pass, and the
// caller holds the output until the end.
#include "cookieselection.h"

#include <algorithm>

#include "cookiesending.h"

void CookieSelection::Take(const Cookie& cookie, CookieWriter& writer) {
  if (setting_.domain && !IsOfDomain(cookie, *setting_.domain)) return;
  if (setting_.url) {
    if (IsSentWith(cookie, *setting_.url, now_)) held_.push_back(cookie);
    return;
  }
  // Cookies of one domain tend to come together: its site is looked up once.
  if (setting_.oneSite && cookie.domain != lastDomain_) {
    lastDomain_ = cookie.domain;
    if (std::u16string site = SiteOf(cookie); std::find(sites_.begin(), sites_.end(), site) == sites_.end())
      sites_.push_back(std::move(site));
  }
  writer.Write(cookie);
}

void CookieSelection::Finish(CookieWriter& writer) {
  SortForSending(held_);
  for (const Cookie& cookie : held_) writer.Write(cookie);
  held_.clear();
}
