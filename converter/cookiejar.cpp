// The storage rules, each checked in the order browsers check them; the
// first one a cookie breaks is its reason.
#include "cookiejar.h"

#include <algorithm>
#include <limits>

#include "cookiematch.h"
#include "publicsuffixes.h"
#include "text/text.h"

namespace {

bool IsAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

std::string Narrow(std::u16string_view ascii) { return std::string(ascii.begin(), ascii.end()); }

// Why a cookie may not have `domain` (lower case) on `host`;
// empty when it may. A Domain that is the public suffix the host itself is
// (a site on "github.io") makes a host-only cookie instead.
std::u16string DomainProblem(std::u16string_view domain, std::u16string_view host) {
  if (!IsAscii(domain)) return u"Domain " + std::u16string(domain) + u" is not ASCII";
  if (domain != host && IsPublicSuffix(Narrow(domain)))
    return u"Domain " + std::u16string(domain) + u" is a public suffix";
  if (!DomainMatches(host, domain))
    return u"Domain " + std::u16string(domain) + u" does not match " + std::u16string(host);
  return {};
}

// Why the name prefixes forbid the cookie; empty when they allow it. A
// nameless cookie may not look like a prefixed one in a Cookie header
// either.
std::u16string PrefixProblem(const Cookie& cookie, bool domainGiven, bool pathGiven) {
  if (cookie.name.empty() &&
      (StartsWithNoCase(cookie.value, u"__Secure-") || StartsWithNoCase(cookie.value, u"__Host-")))
    return u"a cookie without a name whose value begins with __Secure- or __Host-";
  if (StartsWithNoCase(cookie.name, u"__Secure-") && !cookie.secure)
    return u"a __Secure- cookie without Secure";
  if (StartsWithNoCase(cookie.name, u"__Host-") &&
      (!cookie.secure || domainGiven || !pathGiven || cookie.path != u"/"))
    return u"a __Host- cookie needs Secure, no Domain and Path=/";
  return {};
}

// The expiry of the line's cookie: Max-Age wins over Expires, and neither
// reaches past 400 days from now. Nothing for a session cookie.
std::optional<int64_t> ExpiryOf(const SetCookieLine& line, int64_t now) {
  // A Max-Age of 0 or less is the earliest moment there is.
  if (line.maxAge)
    return *line.maxAge <= 0 ? std::numeric_limits<int64_t>::min()
                             : now + std::min(*line.maxAge, kMaxCookieLifetime);
  if (line.expires) return std::min(*line.expires, now + kMaxCookieLifetime);
  return std::nullopt;
}

// FNV-1a over the cookie's name, domain and path, each ended by a separator
// so that the texts' borders count; equal keys are compared in full.
uint64_t KeyOf(const Cookie& cookie) {
  uint64_t hash = 14695981039346656037u;
  for (const std::u16string* text : {&cookie.name, &cookie.domain, &cookie.path}) {
    for (const char16_t c : *text) hash = (hash ^ c) * 1099511628211u;
    hash = (hash ^ 0xFFFF) * 1099511628211u;
  }
  return hash;
}

}  // namespace

bool MakeCookie(std::u16string_view text, const RequestUrl& request, int64_t now, Cookie& cookie,
                std::vector<std::u16string>* notes, std::u16string& why) {
  const std::optional<SetCookieLine> line = ParseSetCookieLine(text, why);
  if (!line) return false;
  if (notes) notes->insert(notes->end(), line->notes.begin(), line->notes.end());
  if (line->name.empty() && line->value.empty()) {
    why = u"neither a name nor a value";
    return false;
  }
  cookie = Cookie();
  cookie.name = line->name;
  cookie.value = line->value;
  if (line->domain) {
    const std::u16string domain = LowerCase(*line->domain);
    why = DomainProblem(domain, request.host);
    if (!why.empty()) return false;
    // A Domain that is the host and a public suffix, or the host's IP
    // address (as Chromium takes it), makes a host-only cookie.
    cookie.hostOnly =
        domain == request.host && (IsIpAddress(domain) || IsPublicSuffix(Narrow(domain)));
    cookie.domain = cookie.hostOnly ? domain : u"." + domain;
  } else {
    cookie.hostOnly = true;
    cookie.domain = request.host;
  }
  cookie.path = line->path.empty() ? DefaultPath(request.path) : std::u16string(line->path);
  cookie.secure = line->secure;
  cookie.httpOnly = line->httpOnly;
  cookie.sameSite = line->sameSite;
  if (cookie.secure && !request.secure) {
    why = u"a Secure cookie from an http:// site";
    return false;
  }
  // Chromium keeps no cross-site cookie that could go over plain http.
  if (cookie.sameSite == SameSite::noRestriction && !cookie.secure) {
    why = u"SameSite=None without Secure";
    return false;
  }
  why = PrefixProblem(cookie, line->domain.has_value(), line->hasPath);
  if (!why.empty()) return false;
  const std::optional<int64_t> expiry = ExpiryOf(*line, now);
  cookie.session = !expiry;
  if (expiry) cookie.expiry = static_cast<double>(*expiry);
  return true;
}

CookieJar::Outcome CookieJar::Store(std::u16string_view line, std::vector<std::u16string>& notes,
                                    std::u16string& why) {
  Cookie cookie;
  if (!Make(line, cookie, &notes, why)) return Outcome::refused;
  const uint64_t key = KeyOf(cookie);
  const Place place = Find(cookie, key);
  const bool expired = !cookie.session && cookie.expiry <= static_cast<double>(now_);
  if (place.found) {
    Entry& stored = entries_[slots_[place.slot] - 1];
    Cookie old;
    std::u16string unused;  // the stored line made its cookie before
    // A cookie that replaces one of the same value keeps its place (its
    // creation time); with another value it is new, as Chromium makes it.
    if (!expired && Make(stored.line, old, nullptr, unused) && old.value == cookie.value) {
      stored.line = line;
      return Outcome::stored;
    }
    stored.deleted = true;
  }
  if (expired) return Outcome::deleted;
  if (entries_.size() >= UINT32_MAX) {
    why = u"more cookies than the jar can hold";
    return Outcome::refused;
  }
  entries_.push_back({line, key, false});
  if (slots_[place.slot] == 0) ++used_;
  slots_[place.slot] = static_cast<uint32_t>(entries_.size());
  if (used_ * 2 > slots_.size()) Grow();
  return Outcome::stored;
}

bool CookieJar::Next(Cookie& cookie) {
  for (std::u16string why; next_ < entries_.size();)
    if (const Entry& entry = entries_[next_++]; !entry.deleted && Make(entry.line, cookie, nullptr, why))
      return true;
  return false;
}

CookieJar::Place CookieJar::Find(const Cookie& cookie, uint64_t key) const {
  const size_t mask = slots_.size() - 1;
  std::optional<size_t> reusable;  // the first slot of a deleted entry on the way
  for (size_t slot = key & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == 0) return {reusable.value_or(slot), false};
    const Entry& entry = entries_[slots_[slot] - 1];
    if (entry.deleted) {
      if (!reusable) reusable = slot;
      continue;
    }
    Cookie stored;
    std::u16string why;
    if (entry.key == key && Make(entry.line, stored, nullptr, why) && stored.name == cookie.name &&
        stored.domain == cookie.domain && stored.path == cookie.path)
      return {slot, true};
  }
}

void CookieJar::Grow() {
  std::vector<uint32_t> slots(slots_.size() * 2, 0);
  const size_t mask = slots.size() - 1;
  used_ = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].deleted) continue;
    size_t slot = entries_[i].key & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<uint32_t>(i + 1);
    ++used_;
  }
  slots_ = std::move(slots);
}
