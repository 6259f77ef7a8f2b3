// The list reader: the braces check, then the document's elements one at a
// time; an element that does not qualify, or whose reading fails, is skipped
// without a message, as the window does.
#include "formats/listreader.h"

#include <exception>

#include "text/expiry.h"

bool ListCookie(TJsonObject& element, const Clock& clock, Cookie& cookie) {
  const IJsonObject domain = element.GetO(u"Domain");
  if (!domain) return false;
  const IJsonObject name = element.GetO(u"name");
  if (!name) return false;
  const IJsonObject value = element.GetO(u"value");
  if (!value) return false;
  const IJsonObject path = element.GetO(u"Path");
  cookie = Cookie();
  cookie.domain = domain->AsString();
  cookie.path = path ? path->AsString() : u"/";
  cookie.name = name->AsString();
  cookie.value = value->AsString();
  cookie.sameSite = SameSite::noRestriction;
  cookie.session = false;
  cookie.expiry = static_cast<double>(ExpiryFor(clock.Now()));
  return true;
}

ListReader::ListReader(std::u16string_view text, const Clock& clock)
    : clock_(clock),
      braceless_(text.find(u'{') == std::u16string_view::npos ||
                 text.find(u'}') == std::u16string_view::npos),
      elements_(text, /*cookiesMember=*/false) {}

bool ListReader::Next(Cookie& cookie) {
  if (braceless_) return false;
  for (IJsonObject element; elements_.Next(element);) {
    try {
      if (ListCookie(*element, clock_, cookie)) return true;
      if (element->IsType(stObject) && element->AsObject()->Exists(u"domain")) ++lowerCaseDomains_;
    } catch (const std::exception&) {
    }
  }
  return false;
}
