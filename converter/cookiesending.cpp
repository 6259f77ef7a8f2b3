// The sending rules, on domains compared in lower case: cookies of other
// readers (cookies.txt, JSON exports) may carry upper-case letters.
#include "cookiesending.h"

#include <algorithm>

#include "cookiematch.h"
#include "publicsuffixes.h"

namespace {

// The cookie's host or domain, lower case, without leading dots.
std::u16string HostOf(const Cookie& cookie) {
  std::u16string_view domain = cookie.domain;
  while (domain.starts_with(u'.')) domain.remove_prefix(1);
  // LowerCase changes ASCII letters only, so a domain with upper-case letters and another in lower
  // case compare equal after this.
  return LowerCase(domain);
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one becomes one code point. For example, D83D DE00 gives
    // 0x1F600, written as four bytes. A surrogate without its partner falls to the three-byte
    // branch.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

bool IsSentWith(const Cookie& cookie, const RequestUrl& url, int64_t now) {
  const std::u16string host = HostOf(cookie);
  // Host-only cookies need the request host exactly; domain cookies go through DomainMatches on
  // the dot-stripped domain. url.host is compared as it is, not lowered here.
  const bool hostMatches = cookie.hostOnly ? url.host == host : DomainMatches(url.host, host);
  return hostMatches && PathMatches(url.path, cookie.path) && (!cookie.secure || url.secure) &&
         (cookie.session || cookie.expiry > static_cast<double>(now));
}

void SortForSending(std::vector<Cookie>& cookies) {
  // The stable sort keeps cookies with paths of equal length in the order they came in.
  std::stable_sort(cookies.begin(), cookies.end(), [](const Cookie& a, const Cookie& b) {
    return a.path.size() > b.path.size();
  });
}

bool IsOfDomain(const Cookie& cookie, std::u16string_view domain) {
  const std::u16string host = HostOf(cookie);
  // This uses the same dot-boundary rule as DomainMatches but has no IP-address exception.
  return host == domain ||
         (host.size() > domain.size() && host.ends_with(domain) &&
          host[host.size() - domain.size() - 1] == u'.');
}

std::u16string SiteOf(const Cookie& cookie) {
  const std::u16string host = HostOf(cookie);
  if (IsIpAddress(host)) return host;
  const std::string site = RegistrableDomain(Utf8(host));
  if (site.empty()) return host;
  // The registrable domain is the host's last labels, as many as the answer has.
  const size_t labels = std::count(site.begin(), site.end(), '.') + 1;
  size_t start = host.size();
  for (size_t i = 0; i < labels && start != std::u16string::npos; ++i)
    start = start == 0 ? std::u16string::npos : host.rfind(u'.', start - 1);
  return start == std::u16string::npos ? host : host.substr(start + 1);
}
