// The json writer: one object per cookie, its members put by name; the member
// order of the text is the member table's, fixed by the names.
#include "formats/jsonwriter.h"

#include "formats/writerproblems.h"

namespace {

// The sameSite texts by SameSite value (unspecified, noRestriction, lax,
// strict), as the extensions spell them.
constexpr const char16_t* kExtensionSameSite[] = {u"unspecified", u"no_restriction", u"lax", u"strict"};

}  // namespace

void JsonWriter::Write(const Cookie& cookie) {
  if (RefusedForControlCharacter(cookie, problems_)) return;
  const IJsonObject object(new TJsonObject(stObject));
  TJsonTableString& members = *object->AsObject();
  members.PutS(u"domain", cookie.domain);
  if (!cookie.session) PutSeconds(members, u"expirationDate", cookie.expiry);
  members.PutB(u"hostOnly", cookie.hostOnly);
  members.PutB(u"httpOnly", cookie.httpOnly);
  members.PutS(u"name", cookie.name);
  members.PutS(u"path", cookie.path);
  members.PutS(u"sameSite", kExtensionSameSite[static_cast<int>(cookie.sameSite)]);
  members.PutB(u"secure", cookie.secure);
  members.PutB(u"session", cookie.session);
  members.PutS(u"value", cookie.value);
  array_.Add(*object);
}
