// The header reader: "name=value; name=value" text, as a browser's developer
// tools copy a Cookie request header, every cookie bound to one site.
#pragma once

#include <string>
#include <string_view>

#include "clock.h"
#include "cookiestream.h"
#include "text/cookieitems.h"

class HeaderReader : public CookieReader {
 public:
  // `text` and `site` are trimmed (and filtered through the code page when the
  // conversion does that). A leading "Cookie:" before the first pair is
  // dropped. Every cookie gets the site's domain and path "/", and what the
  // header implies about it: the window's twelve-month expiry from the
  // clock's now as each cookie is read, secure for an https:// site or a name beginning with
  // "__Secure-" or "__Host-", and for "__Host-" host-only on the site's host.
  HeaderReader(std::u16string_view text, std::u16string_view site, const Clock& clock);

  bool Next(Cookie& cookie) override;

 private:
  CookieItems items_;
  const Clock& clock_;
  const std::u16string host_;
  const std::u16string domain_;
  const bool https_;
  TJsonString item_;
};
