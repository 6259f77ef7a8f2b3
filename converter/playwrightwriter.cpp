// The playwright writer: one object per cookie inside the storage state's
// "cookies" array.
#include "converter/playwrightwriter.h"

namespace {

const char16_t* PlaywrightSameSite(SameSite sameSite) {
  switch (sameSite) {
    case SameSite::noRestriction: return u"None";
    case SameSite::strict: return u"Strict";
    // Lax and unspecified both leave the switch for the single "Lax" return below.
    case SameSite::lax:
    case SameSite::unspecified: break;
  }
  return u"Lax";
}

}  // namespace

void PlaywrightWriter::Write(const Cookie& cookie) {
  const IJsonObject object(new TJsonObject(stObject));
  TJsonTableString& members = *object->AsObject();
  members.PutS(u"name", cookie.name);
  members.PutS(u"value", cookie.value);
  members.PutS(u"domain", cookie.domain);
  members.PutS(u"path", cookie.path);
  // A session cookie's -1 is whole, so PutSeconds writes the integer -1; an expiry such as
  // 1700000000.5 is written as a double.
  PutSeconds(members, u"expires", cookie.session ? -1 : cookie.expiry);
  members.PutB(u"httpOnly", cookie.httpOnly);
  members.PutB(u"secure", cookie.secure);
  members.PutS(u"sameSite", PlaywrightSameSite(cookie.sameSite));
  // The object reaches the sink only once it is written whole, and the first one also brings the
  // array's opening text.
  array_.Add(*object);
}
