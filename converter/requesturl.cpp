// A request's URL from the site text, through the same host and path rules
// as the site box.
#include "requesturl.h"

#include "cookiematch.h"
#include "text/site.h"
#include "text/text.h"

namespace {

std::u16string_view SchemeOf(std::u16string_view url) {
  const size_t end = url.find(u"://");
  return end == std::u16string_view::npos ? std::u16string_view() : url.substr(0, end);
}

}  // namespace

RequestUrl RequestUrlOf(std::u16string_view site) {
  RequestUrl request;
  request.host = LowerCase(HostOnlyDomain(site));
  request.path = SitePath(site);
  if (request.path.empty()) request.path = u"/";
  const std::u16string_view scheme = SchemeOf(site);
  request.secure = scheme.empty() || EqualsNoCase(scheme, u"https") || EqualsNoCase(scheme, u"wss");
  return request;
}

bool IsWebUrl(std::u16string_view url) {
  const std::u16string_view scheme = SchemeOf(url);
  const bool web = EqualsNoCase(scheme, u"http") || EqualsNoCase(scheme, u"https") ||
                   EqualsNoCase(scheme, u"ws") || EqualsNoCase(scheme, u"wss");
  // A web scheme alone is not enough: an http, https, ws or wss URL with an empty host is refused.
  return web && !HostOnlyDomain(url).empty();
}
