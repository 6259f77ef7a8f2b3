// The recording is read whole (a HAR file is one document); the store is
// kept in the order the cookies were first set.
#include "formats/harreader.h"

#include <algorithm>
#include <optional>

#include <quorlin/jsonobject.h>

#include "formats/setcookiereader.h"
#include "text/isodate.h"
#include "text/site.h"
#include "text/text.h"

namespace {

// Identity for replacement is name, domain and path; value, flags and expiry are not compared.
bool SameCookie(const Cookie& a, const Cookie& b) {
  return a.name == b.name && a.domain == b.domain && a.path == b.path;
}

// Whether a cookie of `domain` goes to `host`.
bool DomainMatches(std::u16string_view domain, std::u16string_view host) {
  // A host-only domain must equal the host. A dotted one matches its bare domain or any longer
  // host ending in it: ".example.com" takes "example.com" and "a.example.com" but not
  // "badexample.com".
  if (!domain.starts_with(u'.')) return domain == host;
  return host == domain.substr(1) || (host.size() > domain.size() && host.ends_with(domain));
}

// The array member `name` of `object`, or null.
TJsonArray* ArrayOf(const IJsonObject& object, std::u16string_view name) {
  if (!object || !object->IsType(stObject)) return nullptr;
  const IJsonObject member = object->AsObject()->GetO(name);
  return member ? member->AsArray() : nullptr;
}

IJsonObject ObjectOf(const IJsonObject& object, std::u16string_view name) {
  if (!object || !object->IsType(stObject)) return nullptr;
  IJsonObject member = object->AsObject()->GetO(name);
  return member && member->IsType(stObject) ? member : nullptr;
}

}  // namespace

// The flag is set first, so the document is parsed once even when it is rejected. The text is
// copied into a std::u16string for the parser.
void HarReader::Record() {
  recorded_ = true;
  const IJsonObject har = JsonFromText(std::u16string(text_));
  const TJsonArray* const entries = ArrayOf(ObjectOf(har, u"log"), u"entries");
  // Without log.entries as an array the reader yields nothing and reports rejection.
  if (!entries) {
    rejected_ = true;
    return;
  }
  for (int32_t i = 0; i < entries->Length(); ++i) {
    const IJsonObject entry = entries->GetO(i);
    const IJsonObject request = ObjectOf(entry, u"request");
    // An entry without a request object is skipped whole, response headers included.
    if (!request) continue;
    const std::u16string url = request->AsObject()->GetS(u"url");
    const std::u16string_view host = HostOnlyDomain(url);
    const std::optional<double> started = IsoDateSeconds(entry->AsObject()->GetS(u"startedDateTime"));
    // A missing or unreadable start time counts from zero, so any cookie with an expiry above zero
    // outlives it.
    const double now = started.value_or(0);
    if (const TJsonArray* const cookies = ArrayOf(request, u"cookies"))
      for (int32_t c = 0; c < cookies->Length(); ++c) {
        const IJsonObject sent = cookies->GetO(c);
        if (!sent || !sent->IsType(stObject)) continue;
        Cookie cookie;
        cookie.name = sent->AsObject()->GetS(u"name");
        cookie.value = sent->AsObject()->GetS(u"value");
        cookie.domain = host;
        cookie.hostOnly = true;
        // A request cookie is added only when no stored cookie of that name covers the host; path
        // is ignored here. An empty name is dropped.
        const bool held = std::any_of(store_.begin(), store_.end(), [&](const Cookie& kept) {
          return kept.name == cookie.name && DomainMatches(kept.domain, host);
        });
        if (!held && !cookie.name.empty()) store_.push_back(cookie);
      }
    const TJsonArray* const headers = ArrayOf(ObjectOf(entry, u"response"), u"headers");
    if (!headers) continue;
    // Pins the set-cookie reader's clock to the entry's start, so Max-Age counts from it.
    const FixedClock moment(DateTimeOf(now));
    for (int32_t h = 0; h < headers->Length(); ++h) {
      const IJsonObject header = headers->GetO(h);
      if (!header || !header->IsType(stObject) ||
          !EqualsNoCase(header->AsObject()->GetS(u"name"), u"Set-Cookie"))
        continue;
      // Browsers join several Set-Cookie headers of one response with line breaks.
      const std::u16string value = header->AsObject()->GetS(u"value");
      SetCookieReader reader(value, url, moment, problems_);
      for (Cookie cookie; reader.Next(cookie);) {
        // The old copy is removed before the new one is judged, so a Set-Cookie that has already
        // run out deletes the cookie. A replaced cookie goes to the end of the store.
        std::erase_if(store_, [&](const Cookie& kept) { return SameCookie(kept, cookie); });
        // An expiry equal to the entry's start counts as run out.
        if (cookie.session || cookie.expiry > now) store_.push_back(cookie);
      }
    }
  }
}

// The first call reads the whole recording; after that, stored cookies are copied out in store
// order until next_ reaches the end.
bool HarReader::Next(Cookie& cookie) {
  if (!recorded_) Record();
  if (next_ == store_.size()) return false;
  cookie = store_[next_++];
  return true;
}
