// Domain and path matching, on the texts as they are written: no
// percent-decoding, no name resolution.
#include "cookiematch.h"

#include "text/text.h"

bool DomainMatches(std::u16string_view host, std::u16string_view domain) {
  if (host == domain) return true;
  // The character before the matched tail must be a dot, so "badexample.com" does not match
  // "example.com". An IP host never matches a shorter domain, only itself by the equality above.
  return !domain.empty() && host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == u'.' && !IsIpAddress(host);
}

bool PathMatches(std::u16string_view requestPath, std::u16string_view cookiePath) {
  if (!requestPath.starts_with(cookiePath)) return false;
  // A shared prefix alone is not enough. "/docsearch" starts with "/docs" but continues with "s",
  // so it fails. A cookie path ending in "/" covers everything that starts with it.
  return requestPath.size() == cookiePath.size() || cookiePath.ends_with(u'/') ||
         requestPath[cookiePath.size()] == u'/';
}

std::u16string DefaultPath(std::u16string_view requestPath) {
  if (!requestPath.starts_with(u'/')) return u"/";
  const size_t last = requestPath.rfind(u'/');
  // For example, "/a/b/c" gives "/a/b", and "/a" has its last "/" at 0, so it gives "/".
  return last == 0 ? u"/" : std::u16string(requestPath.substr(0, last));
}

bool IsIpAddress(std::u16string_view host) {
  if (host.find(u':') != std::u16string_view::npos) return true;  // IPv6, bracketed or not
  int labels = 0;
  for (std::u16string_view rest = host;; ++labels) {
    const size_t dot = rest.find(u'.');
    const std::u16string_view label = rest.substr(0, dot);
    if (label.empty() || label.size() > 3) return false;
    for (const char16_t c : label)
      if (c < u'0' || c > u'9') return false;
    // The count starts at 0, so the fourth label, ending without a dot, returns true; three or
    // five labels give false.
    if (dot == std::u16string_view::npos) return labels == 3;
    rest.remove_prefix(dot + 1);
  }
}

std::u16string LowerCase(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower) c = LowerAscii(c);
  return lower;
}
