// One JSON element as a cookie, in every shape cookie tools write:
//  - cookie extensions' exports: domain, name, value, path, hostOnly, secure,
//    httpOnly, sameSite ("no_restriction", "lax", ...), session,
//    expirationDate;
//  - Playwright, Puppeteer and DevTools (Network.getAllCookies): expires in
//    seconds, -1 for a session cookie, sameSite "Strict", "Lax", "None";
//  - Selenium and WebDriver: expiry;
//  - tough-cookie's toJSON: key for the name, expires as ISO text, maxAge (a
//    number or "Infinity") counted from lastAccessed, hostOnly;
//  - Cookie Quick Manager: "Name raw", "Content raw", "Host raw" (a URL),
//    "Path raw", "Expires raw", "Send for raw", "HTTP only raw",
//    "SameSite raw", "This domain only raw", every value a text.
// An expiry may be a number, a number in a text, an HTTP date or ISO text.
#pragma once

#include <optional>
#include <string>

#include <quorlin/jsonobject.h>

#include "cookie.h"

struct JsonCookieReading {
  // Why the element gives no cookie ("is not a cookie (...)"), to follow
  // "element N "; empty when it gives one.
  std::u16string failure;
  // What was changed to carry the cookie (an expiry beyond every output);
  // empty when nothing was.
  std::u16string note;
};

JsonCookieReading ReadJsonCookie(const IJsonObject& element, Cookie& cookie);
