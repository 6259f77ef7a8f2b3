// The playwright writer: one object per cookie inside the storage state's
// "cookies" array.
#include "formats/playwrightwriter.h"

namespace {

// The sameSite texts by SameSite value (unspecified, noRestriction, lax,
// strict); unspecified is Lax, Playwright's default.
constexpr const char16_t* kPlaywrightSameSite[] = {u"Lax", u"None", u"Lax", u"Strict"};

}  // namespace

void PlaywrightWriter::Write(const Cookie& cookie) {
  const IJsonObject object(new TJsonObject(stObject));
  TJsonTableString& members = *object->AsObject();
  members.PutS(u"name", cookie.name);
  members.PutS(u"value", cookie.value);
  members.PutS(u"domain", cookie.domain);
  members.PutS(u"path", cookie.path);
  PutSeconds(members, u"expires", cookie.session ? -1 : cookie.expiry);
  members.PutB(u"httpOnly", cookie.httpOnly);
  members.PutB(u"secure", cookie.secure);
  members.PutS(u"sameSite", kPlaywrightSameSite[static_cast<int>(cookie.sameSite)]);
  array_.Add(*object);
}

void PlaywrightWriter::Finish() {
  // No origin's local storage is carried.
  array_.Close({{u"origins", IJsonObject(new TJsonObject(stArray))}});
}
