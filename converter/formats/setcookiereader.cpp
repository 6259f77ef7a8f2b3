// Each line read as RFC 6265 (section 5.2) reads a set-cookie-string: the
// name-value pair up to the first ";", then the attributes, names without
// case; an attribute it does not know, or with a value it cannot use, is
// ignored as a browser ignores it.
#include "formats/setcookiereader.h"

#include <algorithm>
#include <optional>

#include "text/cookiedate.h"
#include "text/expiry.h"
#include "text/httplines.h"
#include "text/numbertext.h"
#include "text/site.h"
#include "text/text.h"

namespace {

// The default path: the URL's path up to, not including, its last "/"; "/"
// when it has no second "/".
std::u16string DefaultPath(std::u16string_view urlPath) {
  if (urlPath.empty() || urlPath.front() != u'/') return u"/";
  const size_t last = urlPath.rfind(u'/');
  return last == 0 ? u"/" : std::u16string(urlPath.substr(0, last));
}

SameSite SameSiteOf(std::u16string_view value) {
  if (EqualsNoCase(value, u"strict")) return SameSite::strict;
  if (EqualsNoCase(value, u"lax")) return SameSite::lax;
  if (EqualsNoCase(value, u"none")) return SameSite::noRestriction;
  return SameSite::unspecified;
}

// The text before the first `c` (all of it when there is none), trimmed;
// `rest` is left after that `c`.
std::u16string_view CutAt(std::u16string_view& rest, char16_t c) {
  const size_t at = rest.find(c);
  const std::u16string_view part = Trim(rest.substr(0, at));
  rest = at == std::u16string_view::npos ? std::u16string_view() : rest.substr(at + 1);
  return part;
}

}  // namespace

SetCookieReader::SetCookieReader(std::u16string_view text, std::u16string_view site,
                                 const Clock& clock, Problems& problems)
    : lines_(text),
      host_(HostOnlyDomain(site)),
      defaultPath_(DefaultPath(SitePath(site))),
      now_(SecondsSince1970(clock.Now())),
      problems_(problems) {}

bool SetCookieReader::Next(Cookie& cookie) {
  for (std::u16string_view line; lines_.Next(line);) {
    line = Trim(line);
    // Of a response's headers (curl -D, HTTP/2's lower-case names), only the
    // Set-Cookie lines.
    if (line.empty() || IsStartLine(line)) continue;
    const std::optional<std::u16string_view> header = HeaderLineName(line);
    if (header && !EqualsNoCase(*header, u"Set-Cookie")) continue;
    if (Read(line, cookie)) return true;
    problems_.Report(NotACookieLine(lines_.Number()));
  }
  return false;
}

bool SetCookieReader::Read(std::u16string_view line, Cookie& cookie) const {
  constexpr std::u16string_view kHeaderName = u"Set-Cookie:";
  if (StartsWithNoCase(line, kHeaderName)) line.remove_prefix(kHeaderName.size());
  std::u16string_view attributes = line;
  std::u16string_view pair = CutAt(attributes, u';');
  const size_t equals = pair.find(u'=');
  if (equals == std::u16string_view::npos) return false;
  const std::u16string_view name = Trim(pair.substr(0, equals));
  if (name.empty()) return false;

  cookie = Cookie();
  cookie.name = name;
  cookie.value = Trim(pair.substr(equals + 1));
  cookie.domain = host_;
  cookie.hostOnly = true;
  cookie.path = defaultPath_;
  std::optional<int64_t> maxAge, expires;
  while (!attributes.empty()) {
    std::u16string_view value = CutAt(attributes, u';');
    const std::u16string_view attribute = CutAt(value, u'=');
    if (EqualsNoCase(attribute, u"domain")) {
      while (value.starts_with(u'.')) value.remove_prefix(1);
      if (value.empty()) continue;
      cookie.domain = u"." + std::u16string(value);
      cookie.hostOnly = false;
    } else if (EqualsNoCase(attribute, u"path")) {
      cookie.path = value.starts_with(u'/') ? std::u16string(value) : defaultPath_;
    } else if (EqualsNoCase(attribute, u"expires")) {
      if (const std::optional<int64_t> date = CookieDate(value)) expires = date;
    } else if (EqualsNoCase(attribute, u"max-age")) {
      if (const std::optional<int64_t> seconds = IntegerOfText(value)) maxAge = seconds;
    } else if (EqualsNoCase(attribute, u"secure")) {
      cookie.secure = true;
    } else if (EqualsNoCase(attribute, u"httponly")) {
      cookie.httpOnly = true;
    } else if (EqualsNoCase(attribute, u"samesite")) {
      cookie.sameSite = SameSiteOf(value);
    }
  }
  // Max-Age wins over Expires; one that has already run out gives the
  // earliest moment there is (an expired cookie, not a session cookie).
  if (maxAge || expires) {
    cookie.session = false;
    const int64_t expiry =
        maxAge ? (*maxAge <= 0 ? 1 : now_ + std::min<int64_t>(*maxAge, int64_t{1} << 40)) : *expires;
    cookie.expiry = static_cast<double>(std::max<int64_t>(expiry, 1));
  }
  return true;
}
