// Builds one cookie record with the JSON library: an empty object read from
// "{}" and its members put by plain name. The member order of the written text
// follows from the member table's hash order, not from the order of the puts.
#include "cookierecord.h"

#include "expiry.h"

IJsonObject NewCookieRecord(const CookieFields& cookie, const Clock& clock) {
  IJsonObject record = JsonFromText(u"{}");
  record->PutB(u"hostOnly", false);
  record->PutB(u"httpOnly", false);
  record->PutB(u"secure", false);
  record->PutB(u"session", false);
  record->PutS(u"domain", cookie.domain);
  record->PutS(u"path", cookie.path);
  record->PutS(u"name", cookie.name);
  record->PutS(u"value", cookie.value);
  record->PutS(u"sameSite", u"no_restriction");
  record->PutI(u"source_scheme", 2);
  record->PutI(u"expirationDate", ExpiryFor(clock.Now()));
  return record;
}
