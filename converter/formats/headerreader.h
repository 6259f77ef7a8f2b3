// The header reader: "name=value; name=value" text, as a browser's developer
// tools copy a Cookie request header, every cookie bound to one site.
#pragma once

#include <string>
#include <string_view>

#include "clock.h"
#include "cookiestream.h"
#include "text/cookieitems.h"
#include "text/lines.h"

class HeaderReader : public CookieReader {
 public:
  // `text` and `site` are trimmed (and filtered through the code page when the
  // conversion does that). By the window's rules the text is one header: a
  // leading "Cookie:" before the first pair is dropped, and line breaks are
  // ordinary characters. Read `byLine`, each line is a header of its own,
  // and of a pasted request (its request line and header lines) only the
  // Cookie lines count; lines beginning with "#" are comments. Every cookie
  // gets the site's domain and path "/", and what the header implies about
  // it: the window's twelve-month expiry from the clock's now as each cookie
  // is read, secure for an https:// site or a name beginning with
  // "__Secure-" or "__Host-", and for "__Host-" (or, read by line, a site
  // that is an IPv6 address) host-only on the site's host.
  HeaderReader(std::u16string_view text, std::u16string_view site, const Clock& clock,
               bool byLine = false);

  bool Next(Cookie& cookie) override;

 private:
  Lines lines_;
  const bool byLine_;
  CookieItems items_;
  const Clock& clock_;
  const std::u16string host_;
  const std::u16string domain_;
  const bool https_;
  const bool addressSite_;
  TJsonString item_;
};
