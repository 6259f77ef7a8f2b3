// One cookie per element. A domain with a leading "." is one that includes
// subdomains, so hostOnly and the leading dot are made to agree: hostOnly
// true takes the dot away, false puts one in front.
#include "formats/jsonreader.h"

#include <cmath>
#include <optional>

#include "formats/listreader.h"
#include "text/numbertext.h"
#include "text/text.h"

namespace {

// The extensions' names, and Playwright's "Strict", "Lax" and "None".
SameSite SameSiteOf(std::u16string_view text) {
  if (EqualsNoCase(text, u"no_restriction") || EqualsNoCase(text, u"none"))
    return SameSite::noRestriction;
  if (EqualsNoCase(text, u"lax")) return SameSite::lax;
  if (EqualsNoCase(text, u"strict")) return SameSite::strict;
  return SameSite::unspecified;
}

// The expiry of an element: expirationDate (an extension's export) or
// expires (Playwright, -1 for a session cookie); nothing for a session cookie.
std::optional<double> ExpiryOf(const TJsonTableString& members) {
  IJsonObject expiry;
  if (!members.Find(u"expirationDate", expiry) && !members.Find(u"expires", expiry)) return {};
  if (!expiry || !(expiry->IsType(stInt) || expiry->IsType(stDouble) || expiry->IsType(stCurrency)))
    return {};
  const double seconds = expiry->AsDouble();
  return std::isfinite(seconds) && seconds > 0 ? std::optional<double>(seconds) : std::nullopt;
}

// The cookie of an extension's or Playwright's element; false when it is not
// an object with a name and a domain.
bool ExportedCookie(const IJsonObject& element, Cookie& cookie) {
  if (!element->IsType(stObject)) return false;
  const TJsonTableString& members = *element->AsObject();
  if (!members.Exists(u"name") || !members.Exists(u"domain")) return false;
  cookie = Cookie();
  cookie.name = members.GetS(u"name");
  cookie.value = members.GetS(u"value");
  cookie.domain = members.GetS(u"domain");
  if (members.Exists(u"path")) cookie.path = members.GetS(u"path");
  cookie.hostOnly = members.Exists(u"hostOnly") ? members.GetB(u"hostOnly")
                                                : !cookie.domain.starts_with(u'.');
  if (cookie.hostOnly) {
    while (cookie.domain.starts_with(u'.')) cookie.domain.erase(0, 1);
  } else if (!cookie.domain.empty() && !cookie.domain.starts_with(u'.')) {
    cookie.domain.insert(0, 1, u'.');
  }
  cookie.secure = members.GetB(u"secure");
  cookie.httpOnly = members.GetB(u"httpOnly");
  cookie.sameSite = SameSiteOf(members.GetS(u"sameSite"));
  const std::optional<double> expiry = ExpiryOf(members);
  cookie.session = !expiry || members.GetB(u"session");
  cookie.expiry = cookie.session ? 0 : *expiry;
  return true;
}

std::u16string NotACookieElement(size_t number) {
  return u"element " + WholeNumberText(static_cast<double>(number)) +
         u" is not a cookie (no name or no domain), skipped";
}

}  // namespace

bool JsonReader::Next(Cookie& cookie) {
  for (IJsonObject element; elements_.Next(element);) {
    ++number_;
    const bool listElement =
        listClock_ && element->IsType(stObject) && element->AsObject()->Exists(u"Domain");
    if (listElement ? ListCookie(*element, *listClock_, cookie) : ExportedCookie(element, cookie))
      return true;
    problems_.Report(NotACookieElement(number_));
  }
  return false;
}
