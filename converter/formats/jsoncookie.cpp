// Each attribute is looked up under the names its shapes give it, in order;
// a domain with a leading "." is one that includes subdomains, so hostOnly
// and the leading dot are made to agree.
#include "formats/jsoncookie.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "text/cookiedate.h"
#include "text/isodate.h"
#include "text/numbertext.h"
#include "text/text.h"

namespace {

using Names = std::initializer_list<std::u16string_view>;

const Names kNameMembers = {u"name", u"key", u"Name raw"};
const Names kDomainMembers = {u"domain", u"Host raw"};

// The value of the first of `names` the element has; nil when it has none.
IJsonObject MemberOf(const TJsonTableString& members, Names names) {
  IJsonObject value;
  for (const std::u16string_view name : names)
    if (members.Find(name, value) && value) return value;
  return nullptr;
}

bool IsNumber(const IJsonObject& value) {
  return value->IsType(stInt) || value->IsType(stDouble) || value->IsType(stCurrency);
}

std::u16string TextOf(const TJsonTableString& members, Names names) {
  const IJsonObject value = MemberOf(members, names);
  return value ? value->AsString() : std::u16string();
}

// A flag as true or false, or as the text "true" or "false".
std::optional<bool> FlagOf(const TJsonTableString& members, Names names) {
  const IJsonObject value = MemberOf(members, names);
  if (!value || value->IsType(stNull)) return std::nullopt;
  if (value->IsType(stString)) return EqualsNoCase(value->AsString(), u"true");
  return value->AsBoolean();
}

// The extensions' names, and Playwright's "Strict", "Lax" and "None".
SameSite SameSiteOf(std::u16string_view text) {
  if (EqualsNoCase(text, u"no_restriction") || EqualsNoCase(text, u"none")) return SameSite::noRestriction;
  if (EqualsNoCase(text, u"lax")) return SameSite::lax;
  if (EqualsNoCase(text, u"strict")) return SameSite::strict;
  return SameSite::unspecified;
}

// "https://.example.com/" as Cookie Quick Manager gives a host: the domain.
std::u16string DomainOfHost(std::u16string domain) {
  if (const size_t scheme = domain.find(u"://"); scheme != std::u16string::npos) domain.erase(0, scheme + 3);
  if (const size_t slash = domain.find(u'/'); slash != std::u16string::npos) domain.erase(slash);
  return domain;
}

// An expiry read: a moment, a session cookie, or a value that is no time.
struct Expiry {
  enum { session, at, bad } kind = session;
  double seconds = 0;
};

// A number of seconds: positive is a moment, zero or below a session cookie
// (Playwright's -1), NaN no time at all.
Expiry OfSeconds(double seconds) {
  if (std::isnan(seconds)) return {Expiry::bad};
  if (seconds <= 0) return {Expiry::session};
  return {Expiry::at, seconds};
}

Expiry OfValue(const IJsonObject& value) {
  if (value->IsType(stNull)) return {Expiry::session};
  // The JSON reader gives 0.0 for a number beyond the range of a double
  // (1e400): taken for the latest moment, and told, rather than a session.
  if (value->IsType(stDouble) && value->AsDouble() == 0) return {Expiry::at, HUGE_VAL};
  if (IsNumber(value)) return OfSeconds(value->AsDouble());
  if (!value->IsType(stString)) return {Expiry::bad};
  const std::u16string text = value->AsString();
  const std::u16string_view trimmed = Trim(text);
  if (EqualsNoCase(trimmed, u"session") || trimmed.empty()) return {Expiry::session};
  if (EqualsNoCase(trimmed, u"Infinity")) return {Expiry::at, HUGE_VAL};
  if (const std::optional<double> number = NumberOfText(trimmed)) return OfSeconds(*number);
  if (const std::optional<double> iso = IsoDateSeconds(trimmed)) return OfSeconds(*iso);
  if (const std::optional<int64_t> date = CookieDate(trimmed)) return OfSeconds(static_cast<double>(*date));
  return {Expiry::bad};
}

// tough-cookie's maxAge, in seconds from lastAccessed (or creation).
Expiry OfMaxAge(const TJsonTableString& members, const IJsonObject& maxAge) {
  const Expiry age = IsNumber(maxAge) || maxAge->IsType(stString) ? OfValue(maxAge) : Expiry{Expiry::bad};
  if (age.kind == Expiry::bad) return age;
  if (age.kind == Expiry::session) return {Expiry::at, 1};  // run out already
  if (std::isinf(age.seconds)) return age;
  const IJsonObject from = MemberOf(members, {u"lastAccessed", u"creation"});
  const std::optional<double> start = from && from->IsType(stString) ? IsoDateSeconds(from->AsString()) : std::nullopt;
  if (!start) return {Expiry::bad};
  return {Expiry::at, *start + age.seconds};
}

Expiry ExpiryOf(const TJsonTableString& members) {
  if (const IJsonObject maxAge = MemberOf(members, {u"maxAge"}); maxAge && !maxAge->IsType(stNull))
    return OfMaxAge(members, maxAge);
  const IJsonObject expiry = MemberOf(members, {u"expirationDate", u"expires", u"expiry", u"Expires raw"});
  return expiry ? OfValue(expiry) : Expiry{Expiry::session};
}

// The element's member names, for a message about it.
std::u16string MemberList(const IJsonObject& element) {
  std::u16string list;
  TJsonObjectIter iter;
  if (FirstMember(element, iter)) {
    do list += (list.empty() ? u"" : u", ") + iter.key;
    while (NextMember(iter));
    CloseMembers(iter);
  }
  return list.empty() ? u"none" : list;
}

}  // namespace

JsonCookieReading ReadJsonCookie(const IJsonObject& element, Cookie& cookie) {
  constexpr std::u16string_view kNoNameOrDomain = u"is not a cookie (no name or no domain), skipped";
  if (!element->IsType(stObject)) return {std::u16string(kNoNameOrDomain), {}};
  const TJsonTableString& members = *element->AsObject();
  const bool named = MemberOf(members, kNameMembers) != nullptr;
  const bool placed = MemberOf(members, kDomainMembers) != nullptr;
  if (!named && !placed)
    return {u"is not a cookie (its members: " + MemberList(element) + u"), skipped", {}};
  if (!named || !placed) return {std::u16string(kNoNameOrDomain), {}};
  cookie = Cookie();
  cookie.name = TextOf(members, kNameMembers);
  cookie.value = TextOf(members, {u"value", u"Content raw"});
  cookie.domain = DomainOfHost(TextOf(members, kDomainMembers));
  if (const IJsonObject path = MemberOf(members, {u"path", u"Path raw"})) cookie.path = path->AsString();
  cookie.hostOnly = FlagOf(members, {u"hostOnly", u"This domain only raw"})
                        .value_or(!cookie.domain.starts_with(u'.'));
  if (cookie.hostOnly) {
    while (cookie.domain.starts_with(u'.')) cookie.domain.erase(0, 1);
  } else if (!cookie.domain.empty() && !cookie.domain.starts_with(u'.')) {
    cookie.domain.insert(0, 1, u'.');
  }
  cookie.secure = FlagOf(members, {u"secure", u"Send for raw"}).value_or(false);
  cookie.httpOnly = FlagOf(members, {u"httpOnly", u"HTTP only raw"}).value_or(false);
  cookie.sameSite = SameSiteOf(TextOf(members, {u"sameSite", u"SameSite raw"}));
  const Expiry expiry = ExpiryOf(members);
  if (expiry.kind == Expiry::bad)
    return {u"(cookie \"" + cookie.name + u"\") has an expiry that is neither a number nor a date, left out", {}};
  cookie.session = expiry.kind == Expiry::session || FlagOf(members, {u"session"}).value_or(false);
  cookie.expiry = cookie.session ? 0 : std::min(expiry.seconds, kLatestExpiry);
  JsonCookieReading reading;
  if (!cookie.session && expiry.seconds > kLatestExpiry)
    reading.note = u"(cookie \"" + cookie.name +
                   u"\") expires later than every output can carry, or at a number out of range: "
                   u"written as " + IsoDateText(kLatestExpiry);
  return reading;
}
