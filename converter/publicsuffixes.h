// Public suffixes ("com", "co.uk", "github.io", and any name the list does
// not know, by its implicit "*" rule): the names under which anyone may
// register a site, so that no cookie may be set for all of them at once.
// Linux asks libpsl with Debian's list; Windows, which has no libpsl, asks
// the same list compiled in at build time.
#pragma once

#include <string>
#include <string_view>

// Whether `domain` (lower case, UTF-8, no leading or trailing dot) is a
// public suffix.
bool IsPublicSuffix(std::string_view domain);

// The registrable domain of `host` (lower case, UTF-8): its public suffix
// and the one label before it ("www.shop.example.com" gives "example.com");
// empty when the host is itself a public suffix.
std::string RegistrableDomain(std::string_view host);
