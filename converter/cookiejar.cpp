// The storage rules, each checked in the order browsers check them; the
// first one a cookie breaks is its reason.
#include "cookiejar.h"

#include <algorithm>
#include <limits>

#include "cookiematch.h"
#include "publicsuffixes.h"
#include "text/text.h"

namespace {

bool IsAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

std::string Narrow(std::u16string_view ascii) { return std::string(ascii.begin(), ascii.end()); }

// Why a cookie may not have `domain` (lower case) on `host`;
// empty when it may. A Domain that is the public suffix the host itself is
// (a site on "github.io") makes a host-only cookie instead.
std::u16string DomainProblem(std::u16string_view domain, std::u16string_view host) {
  if (!IsAscii(domain)) return u"Domain " + std::u16string(domain) + u" is not ASCII";
  if (domain != host && IsPublicSuffix(Narrow(domain)))
    return u"Domain " + std::u16string(domain) + u" is a public suffix";
  if (!DomainMatches(host, domain))
    return u"Domain " + std::u16string(domain) + u" does not match " + std::u16string(host);
  return {};
}

// Why the name prefixes forbid the cookie; empty when they allow it. A
// nameless cookie may not look like a prefixed one in a Cookie header
// either.
std::u16string PrefixProblem(const Cookie& cookie, bool domainGiven, bool pathGiven) {
  if (cookie.name.empty() &&
      (StartsWithNoCase(cookie.value, u"__Secure-") || StartsWithNoCase(cookie.value, u"__Host-")))
    return u"a cookie without a name whose value begins with __Secure- or __Host-";
  if (StartsWithNoCase(cookie.name, u"__Secure-") && !cookie.secure)
    return u"a __Secure- cookie without Secure";
  if (StartsWithNoCase(cookie.name, u"__Host-") &&
      (!cookie.secure || domainGiven || !pathGiven || cookie.path != u"/"))
    return u"a __Host- cookie needs Secure, no Domain and Path=/";
  return {};
}

// The expiry of the line's cookie: Max-Age wins over Expires, and neither
// reaches past 400 days from now. Nothing for a session cookie.
std::optional<int64_t> ExpiryOf(const SetCookieLine& line, int64_t now) {
  // A Max-Age of 0 or less is the earliest moment there is.
  if (line.maxAge)
    return *line.maxAge <= 0 ? std::numeric_limits<int64_t>::min()
                             : now + std::min(*line.maxAge, kMaxCookieLifetime);
  if (line.expires) return std::min(*line.expires, now + kMaxCookieLifetime);
  return std::nullopt;
}

}  // namespace

CookieJar::Outcome CookieJar::Store(const SetCookieLine& line, const RequestUrl& request,
                                    int64_t now, std::u16string& why) {
  if (line.name.empty() && line.value.empty()) {
    why = u"neither a name nor a value";
    return Outcome::refused;
  }
  Cookie cookie;
  cookie.name = line.name;
  cookie.value = line.value;
  if (line.domain) {
    const std::u16string domain = LowerCase(*line.domain);
    why = DomainProblem(domain, request.host);
    if (!why.empty()) return Outcome::refused;
    cookie.hostOnly = domain == request.host && IsPublicSuffix(Narrow(domain));
    cookie.domain = cookie.hostOnly ? domain : u"." + domain;
  } else {
    cookie.hostOnly = true;
    cookie.domain = request.host;
  }
  cookie.path = line.path.empty() ? DefaultPath(request.path) : std::u16string(line.path);
  cookie.secure = line.secure;
  cookie.httpOnly = line.httpOnly;
  cookie.sameSite = line.sameSite;
  if (cookie.secure && !request.secure) {
    why = u"a Secure cookie from an http:// site";
    return Outcome::refused;
  }
  // Chromium keeps no cross-site cookie that could go over plain http.
  if (cookie.sameSite == SameSite::noRestriction && !cookie.secure) {
    why = u"SameSite=None without Secure";
    return Outcome::refused;
  }
  why = PrefixProblem(cookie, line.domain.has_value(), line.hasPath);
  if (!why.empty()) return Outcome::refused;

  const std::optional<int64_t> expiry = ExpiryOf(line, now);
  cookie.session = !expiry;
  if (expiry) cookie.expiry = static_cast<double>(*expiry);
  std::u16string key = cookie.name + u'\0' + cookie.domain + u'\0' + cookie.path;
  const auto stored = positions_.find(key);
  const bool expired = expiry && *expiry <= now;
  // A cookie that replaces one of the same value keeps its place (its
  // creation time); with another value it is new, as Chromium makes it.
  if (stored != positions_.end() && !expired && cookies_[stored->second].value == cookie.value) {
    cookies_[stored->second] = std::move(cookie);
    return Outcome::stored;
  }
  if (stored != positions_.end()) {
    deleted_[stored->second] = true;
    positions_.erase(stored);
  }
  if (expired) return Outcome::deleted;
  positions_.emplace(std::move(key), cookies_.size());
  cookies_.push_back(std::move(cookie));
  deleted_.push_back(false);
  return Outcome::stored;
}

std::vector<Cookie> CookieJar::Take() {
  std::vector<Cookie> kept;
  for (size_t i = 0; i < cookies_.size(); ++i)
    if (!deleted_[i]) kept.push_back(std::move(cookies_[i]));
  cookies_.clear();
  deleted_.clear();
  positions_.clear();
  return kept;
}
