// The URL of a request, as the cookie jar needs it: the host a cookie is
// matched against, the path, and whether the scheme is a secure one.
#pragma once

#include <string>
#include <string_view>

struct RequestUrl {
  std::u16string host;  // lower case, without user, port or leading dots
  std::u16string path;  // as written, without query or fragment; "/" when empty
  bool secure = true;   // https or wss; also for a site given without a scheme
};

// The request of `site`: a URL ("https://example.com:8443/a/b?q") or a bare
// host ("example.com", taken as https).
RequestUrl RequestUrlOf(std::u16string_view site);

// Whether `url` is an absolute http, https, ws or wss URL with a host.
bool IsWebUrl(std::u16string_view url);
