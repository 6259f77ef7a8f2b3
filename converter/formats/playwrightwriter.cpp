// The playwright writer: one object per cookie inside the storage state's
// "cookies" array, after Chromium's checks of a cookie it is given.
#include "formats/playwrightwriter.h"

#include "formats/writerproblems.h"
#include "text/expiry.h"

namespace {

// The sameSite texts by SameSite value (unspecified, noRestriction, lax,
// strict); unspecified is Lax, Playwright's default.
constexpr const char16_t* kPlaywrightSameSite[] = {u"Lax", u"None", u"Lax", u"Strict"};

// Chromium's limit on a cookie's name and value together, in UTF-8 bytes.
constexpr size_t kMaxNameAndValue = 4096;

// UTF-8 bytes per UTF-16 unit: one below 0x80, two below 0x800, four for a high surrogate followed
// by a low one (which is then skipped), otherwise three, lone surrogates included; "é😀" counts 2 +
// 4 = 6.
size_t Utf8Length(std::u16string_view text) {
  size_t length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    length += c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
    i += pair;
  }
  return length;
}

}  // namespace

// The first rule that fails gives its reason; an empty view means the cookie can be written, and
// the reasons are literals, so each view stays valid.
std::u16string_view PlaywrightWriter::Refusal(const Cookie& cookie) const {
  if (cookie.domain.empty()) return u"it has no domain";
  if (cookie.name.starts_with(u"__Secure-") && !cookie.secure)
    return u"a __Secure- cookie must be Secure";
  if (cookie.name.starts_with(u"__Host-") && (!cookie.secure || !cookie.hostOnly || cookie.path != u"/"))
    return u"a __Host- cookie must be Secure, host-only and on the path \"/\"";
  if (Utf8Length(cookie.name) + Utf8Length(cookie.value) > kMaxNameAndValue)
    return u"its name and value are longer than 4096 bytes";
  // A session cookie never counts as expired; one expiring exactly at the clock's now second is
  // still written.
  if (!cookie.session && cookie.expiry < static_cast<double>(SecondsSince1970(clock_.Now())))
    return u"it has expired";
  return {};
}

void PlaywrightWriter::Write(const Cookie& cookie) {
  if (RefusedForControlCharacter(cookie, problems_)) return;
  if (const std::u16string_view refusal = Refusal(cookie); !refusal.empty())
    return problems_.Report(LeftOut(cookie, refusal));
  SameSite sameSite = cookie.sameSite;
  // Rather than being left out, a SameSite=None cookie without Secure is written as Lax with a
  // message.
  if (sameSite == SameSite::noRestriction && !cookie.secure) {
    problems_.Report(u"cookie \"" + cookie.name + u"\" written with SameSite=Lax: SameSite=None needs Secure");
    sameSite = SameSite::lax;
  }
  const IJsonObject object(new TJsonObject(stObject));
  TJsonTableString& members = *object->AsObject();
  members.PutS(u"name", cookie.name);
  members.PutS(u"value", cookie.value);
  members.PutS(u"domain", cookie.domain);
  members.PutS(u"path", cookie.path);
  // A session cookie is written with expires -1, Playwright's session value.
  PutSeconds(members, u"expires", cookie.session ? -1 : cookie.expiry);
  members.PutB(u"httpOnly", cookie.httpOnly);
  members.PutB(u"secure", cookie.secure);
  // The enum value indexes the four-entry table, so unspecified and lax both come out as "Lax".
  members.PutS(u"sameSite", kPlaywrightSameSite[static_cast<int>(sameSite)]);
  array_.Add(*object);
}

void PlaywrightWriter::Finish() {
  // Closing the array adds an "origins" member next to "cookies": the stored origins when there
  // are some, else an empty array.
  array_.Close({{u"origins", origins_ ? origins_ : IJsonObject(new TJsonObject(stArray))}});
}
