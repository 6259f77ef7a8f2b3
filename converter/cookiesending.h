// Which cookies go where: the cookies a browser sends with a request, in
// the order it sends them (RFC 6265 section 5.4, with RFC 6265bis), the
// cookies of one domain, and the site each cookie belongs to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cookie.h"
#include "requesturl.h"

// Whether a browser sends `cookie` with a request for `url` at `now`
// (seconds since 1970): host-only on the very host, a domain cookie on
// any host under its domain, a path the URL's path is under, Secure only
// over https and wss, and not expired.
bool IsSentWith(const Cookie& cookie, const RequestUrl& url, int64_t now);

// Puts the cookies in the order of a Cookie header: longer paths first,
// cookies of equal path length in their order (their creation order).
void SortForSending(std::vector<Cookie>& cookies);

// Whether `cookie` belongs to `domain` (lower case, without a leading dot)
// or to a name under it, whatever its path or flags.
bool IsOfDomain(const Cookie& cookie, std::u16string_view domain);

// The site of a cookie: the registrable domain of its host by the public
// suffix list ("shop.example.com" and ".example.com" are "example.com"),
// or the host itself when it has none (an IP address, a public suffix).
std::u16string SiteOf(const Cookie& cookie);
