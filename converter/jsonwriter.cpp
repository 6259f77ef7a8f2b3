// The json writer: one object per cookie, its members put by name; the member
// order of the text is the member table's, fixed by the names.
#include "converter/jsonwriter.h"

namespace {

const char16_t* ExtensionSameSite(SameSite sameSite) {
  switch (sameSite) {
    case SameSite::noRestriction: return u"no_restriction";
    case SameSite::lax: return u"lax";
    case SameSite::strict: return u"strict";
    case SameSite::unspecified: break;
  }
  return u"unspecified";
}

}  // namespace

void JsonWriter::Write(const Cookie& cookie) {
  const IJsonObject object(new TJsonObject(stObject));
  TJsonTableString& members = *object->AsObject();
  members.PutS(u"domain", cookie.domain);
  if (!cookie.session) PutSeconds(members, u"expirationDate", cookie.expiry);
  members.PutB(u"hostOnly", cookie.hostOnly);
  members.PutB(u"httpOnly", cookie.httpOnly);
  members.PutS(u"name", cookie.name);
  members.PutS(u"path", cookie.path);
  members.PutS(u"sameSite", ExtensionSameSite(cookie.sameSite));
  members.PutB(u"secure", cookie.secure);
  members.PutB(u"session", cookie.session);
  members.PutS(u"value", cookie.value);
  array_.Add(*object);
}
