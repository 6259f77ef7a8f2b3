// Taking a site apart: the host for the domain, the path for Set-Cookie's
// default path, the scheme for the secure flag.
#include "text/site.h"

#include "text/text.h"

namespace {

constexpr std::u16string_view kSchemeEnd = u"://";

// The authority and what follows it ("user@host:port/path?q"), or nothing
// when the site is not a URL.
std::u16string_view AfterScheme(std::u16string_view site) {
  const size_t scheme = site.find(kSchemeEnd);
  return scheme == std::u16string_view::npos ? std::u16string_view()
                                             : site.substr(scheme + kSchemeEnd.size());
}

}  // namespace

std::u16string_view SiteHost(std::u16string_view site) {
  if (site.find(kSchemeEnd) == std::u16string_view::npos) return site;
  std::u16string_view host = AfterScheme(site);
  host = host.substr(0, host.find_first_of(u"/?#"));
  if (const size_t at = host.rfind(u'@'); at != std::u16string_view::npos) host.remove_prefix(at + 1);
  // The port follows the last ":", unless that is inside an IPv6 address's brackets.
  const size_t colon = host.rfind(u':');
  if (colon != std::u16string_view::npos && host.find(u']', colon) == std::u16string_view::npos)
    host = host.substr(0, colon);
  return host;
}

std::u16string_view SitePath(std::u16string_view site) {
  std::u16string_view rest = AfterScheme(site);
  const size_t slash = rest.find_first_of(u"/?#");
  if (slash == std::u16string_view::npos || rest[slash] != u'/') return {};
  rest.remove_prefix(slash);
  return rest.substr(0, rest.find_first_of(u"?#"));
}

std::u16string_view HostOnlyDomain(std::u16string_view site) {
  std::u16string_view host = SiteHost(site);
  while (host.starts_with(u'.')) host.remove_prefix(1);
  return host;
}

bool IsHttpsSite(std::u16string_view site) { return StartsWithNoCase(site, u"https://"); }

std::u16string SiteDomain(std::u16string_view site) {
  const std::u16string_view host = SiteHost(site);
  if (host.empty() || host.front() == u'.') return std::u16string(host);
  return u"." + std::u16string(host);
}
