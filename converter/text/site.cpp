// Taking a site apart: the host for the domain, the path for Set-Cookie's
// default path, the scheme for the secure flag.
#include "text/site.h"

#include <algorithm>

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

// Text without "://" is taken as the host just as it stands.
std::u16string_view SiteHost(std::u16string_view site) {
  if (site.find(kSchemeEnd) == std::u16string_view::npos) return site;
  std::u16string_view host = AfterScheme(site);
  host = host.substr(0, host.find_first_of(u"/?#"));
  // User information ends at the last "@", so a "@" inside it does not split the host.
  if (const size_t at = host.rfind(u'@'); at != std::u16string_view::npos) host.remove_prefix(at + 1);
  // The port follows the last ":", unless that is inside an IPv6 address's brackets.
  const size_t colon = host.rfind(u':');
  // "example.com:443" gives "example.com" and "[::1]:8080" gives "[::1]", but in "[::1]" the last
  // ":" has a "]" after it and stays.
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
  if (host.size() > 2 && host.front() == u'[' && host.back() == u']') host = host.substr(1, host.size() - 2);
  while (host.starts_with(u'.')) host.remove_prefix(1);
  return host;
}

// Any ":" counts, so the host must already be without its port, as HostOnlyDomain gives it.
bool IsIpv6Address(std::u16string_view host) { return host.find(u':') != std::u16string_view::npos; }

std::optional<std::u16string> CheckedSite(std::u16string_view site) {
  const size_t schemeEnd = site.find(kSchemeEnd);
  // Without "://" the whole text starts with the authority.
  const size_t authorityStart = schemeEnd == std::u16string_view::npos ? 0 : schemeEnd + kSchemeEnd.size();
  std::u16string_view authority = site.substr(authorityStart);
  const size_t authorityEnd = std::min(authority.find_first_of(u"/?#"), authority.size());
  const std::u16string_view rest = authority.substr(authorityEnd);
  authority = authority.substr(0, authorityEnd);
  if (const size_t at = authority.rfind(u'@'); at != std::u16string_view::npos) authority.remove_prefix(at + 1);
  std::u16string_view host = authority;
  // A bracketed host keeps its brackets and is cut after "]", which drops any port behind it.
  if (host.starts_with(u'[')) {
    const size_t close = host.find(u']');
    if (close == std::u16string_view::npos) return std::nullopt;
    const std::u16string_view address = host.substr(1, close - 1);
    if (address.empty() || address.find_first_not_of(u"0123456789abcdefABCDEF:.") != std::u16string_view::npos)
      return std::nullopt;
    host = host.substr(0, close + 1);
  } else {
    // An unbracketed host ends at its first ":", dropping the port.
    host = host.substr(0, host.find(u':'));
    if (host.empty()) return std::nullopt;
    for (const char16_t c : host) {
      // Units from U+0080 up pass, so names in other scripts are kept unchecked.
      const bool allowed = c >= 0x80 || c == u'-' || c == u'.' || c == u'_' || (c >= u'0' && c <= u'9') ||
                           (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
      if (!allowed) return std::nullopt;
    }
  }
  if (site.substr(0, authorityStart).find_first_of(u" 	") != std::u16string_view::npos) return std::nullopt;
  return std::u16string(site.substr(0, authorityStart)) + std::u16string(host) + std::u16string(rest);
}

bool IsHttpsSite(std::u16string_view site) { return StartsWithNoCase(site, u"https://"); }

std::u16string SiteDomain(std::u16string_view site) {
  const std::u16string_view host = SiteHost(site);
  if (host.empty() || host.front() == u'.') return std::u16string(host);
  return u"." + std::u16string(host);
}
