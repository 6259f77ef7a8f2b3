// One cookie per element, in whichever shape it comes (formats/jsoncookie.h);
// what leaves an element out, or changes it, is told with its number.
#include "formats/jsonreader.h"

#include "formats/jsoncookie.h"
#include "formats/listreader.h"
#include "text/numbertext.h"
#include "text/text.h"

// number_ is raised in Next before any report, so the first element reads "element 1 "; the
// trailing blank lets a reason such as "is not a cookie (...)" follow directly.
std::u16string JsonReader::Element() const {
  return u"element " + WholeNumberText(static_cast<double>(number_)) + u" ";
}

IJsonObject StateOrigins(std::u16string_view text) {
  // Only text starting with "{" is parsed into a whole tree here, so an array document is never
  // parsed twice.
  if (!Trim(text).starts_with(u'{')) return nullptr;
  const IJsonObject state = JsonFromText(std::u16string(text));
  if (!state || !state->IsType(stObject)) return nullptr;
  IJsonObject origins = state->AsObject()->GetO(u"origins");
  return origins && origins->IsType(stArray) ? origins : nullptr;
}

bool JsonReader::Next(Cookie& cookie) {
  for (IJsonObject element; elements_.Next(element);) {
    ++number_;
    // The list rules apply only with a clock and a capitalised "Domain" member; such an element is
    // never handed to ReadJsonCookie, even when the list rules fail.
    const bool listElement =
        listClock_ && element->IsType(stObject) && element->AsObject()->Exists(u"Domain");
    if (listElement && ListCookie(*element, *listClock_, cookie)) return true;
    if (listElement) {
      problems_.Report(Element() + u"is not a cookie (no name or no domain), skipped");
      continue;
    }
    const JsonCookieReading reading = ReadJsonCookie(element, cookie);
    // The note is reported before the failure is checked, so one element can produce both
    // messages.
    if (!reading.note.empty()) problems_.Report(Element() + reading.note);
    if (reading.failure.empty()) return true;
    problems_.Report(Element() + reading.failure);
  }
  return false;
}
