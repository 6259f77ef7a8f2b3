// Cookie jar fuzz target: the input is a site, U+001E, Set-Cookie lines,
// U+001E and a URL (UTF-8, read leniently). The jar keeps at most one cookie
// of each name, domain and path, none expired; every cookie sent with the
// URL is on its host, under its path, not expired and Secure only over a
// secure scheme, longer paths first. The checks are written out here, apart
// from the jar's own matching.
#include <string>

#include "cookiejar.h"
#include "cookiesending.h"
#include "fuzz_input.h"

namespace {

constexpr int64_t kNow = 1709202030;

std::string Described(const Cookie& cookie) {
  const std::u16string text = cookie.name + u'\x1E' + cookie.domain + u'\x1E' + cookie.path;
  return std::string(text.begin(), text.end());  // for reading the failure only
}

bool OnHost(const Cookie& cookie, const std::u16string& host) {
  std::u16string domain = cookie.domain;
  for (char16_t& c : domain)
    if (c >= u'A' && c <= u'Z') c += u'a' - u'A';
  if (cookie.hostOnly) return domain == host;
  if (!domain.starts_with(u'.')) return false;
  return host == domain.substr(1) || host.ends_with(domain);
}

bool UnderPath(const std::u16string& path, const std::u16string& cookiePath) {
  return path == cookiePath ||
         (path.starts_with(cookiePath) && (cookiePath.ends_with(u'/') || path[cookiePath.size()] == u'/'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::SplitParts(fuzz::Utf16FromUtf8(data, size), 3);
  const RequestUrl site = RequestUrlOf(parts[0]);
  CookieJar jar(site, kNow);
  std::vector<std::u16string> notes;
  for (std::u16string_view rest = parts[1]; !rest.empty();) {
    const size_t end = rest.find(u'\n');
    std::u16string why;
    jar.Store(rest.substr(0, end), notes, why);
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
  }
  std::vector<Cookie> stored;
  for (Cookie cookie; jar.Next(cookie);) stored.push_back(cookie);
  std::set<std::u16string> places;
  for (const Cookie& cookie : stored) {
    FUZZ_CHECK(places.insert(cookie.name + u'\0' + cookie.domain + u'\0' + cookie.path).second,
               Described(cookie));
    FUZZ_CHECK(cookie.session || cookie.expiry > kNow, Described(cookie));
    FUZZ_CHECK(cookie.session || cookie.expiry <= kNow + kMaxCookieLifetime, Described(cookie));
    FUZZ_CHECK(cookie.path.starts_with(u'/'), Described(cookie));
    FUZZ_CHECK(OnHost(cookie, site.host), Described(cookie));
  }

  const RequestUrl url = RequestUrlOf(parts[2]);
  std::vector<Cookie> sent;
  for (const Cookie& cookie : stored)
    if (IsSentWith(cookie, url, kNow)) sent.push_back(cookie);
  SortForSending(sent);
  for (size_t i = 0; i < sent.size(); ++i) {
    const Cookie& cookie = sent[i];
    FUZZ_CHECK(OnHost(cookie, url.host), Described(cookie));
    FUZZ_CHECK(UnderPath(url.path, cookie.path), Described(cookie));
    FUZZ_CHECK(!cookie.secure || url.secure, Described(cookie));
    FUZZ_CHECK(i == 0 || sent[i - 1].path.size() >= cookie.path.size(), Described(cookie));
  }
  return 0;
}
