// The matching rules of the cookie jar: which hosts a cookie's domain
// covers (RFC 6265 section 5.1.3), which paths its path covers (5.1.4),
// and the path a cookie gets when its header names none.
#pragma once

#include <string>
#include <string_view>

// Whether `host` is `domain` or a name under it ("www.example.com" under
// "example.com"); an IP address matches only itself. Both in lower case.
bool DomainMatches(std::u16string_view host, std::u16string_view domain);

// Whether a request for `requestPath` is under `cookiePath`: the same path,
// or one that continues it after a "/" ("/docs" covers "/docs/a", not
// "/docsearch").
bool PathMatches(std::u16string_view requestPath, std::u16string_view cookiePath);

// The path of a cookie set without one: the request's path up to, not
// including, its last "/"; "/" when it has no second "/".
std::u16string DefaultPath(std::u16string_view requestPath);

// Whether `host` is an IPv4 address in dotted form or an IPv6 address.
bool IsIpAddress(std::u16string_view host);

// `text` with its ASCII letters in lower case.
std::u16string LowerCase(std::u16string_view text);
