// Lines go through the jar in order, as the headers of one response (or of
// responses one after another): a later cookie replaces or deletes an
// earlier one, so nothing is yielded before the last line is read.
#include "formats/setcookiereader.h"

#include "setcookieline.h"
#include "text/expiry.h"
#include "text/numbertext.h"
#include "text/text.h"

SetCookieReader::SetCookieReader(std::u16string_view text, std::u16string_view site,
                                 const Clock& clock, Problems& problems)
    : lines_(text), site_(RequestUrlOf(site)), now_(SecondsSince1970(clock.Now())), problems_(problems) {}

bool SetCookieReader::Next(Cookie& cookie) {
  if (!stored_) StoreAll();
  if (next_ == cookies_.size()) return false;
  cookie = std::move(cookies_[next_++]);
  return true;
}

void SetCookieReader::StoreAll() {
  stored_ = true;
  CookieJar jar;
  for (std::u16string_view line; lines_.Next(line);) {
    constexpr std::u16string_view kHeaderName = u"Set-Cookie:";
    if (StartsWithNoCase(line, kHeaderName)) line.remove_prefix(kHeaderName.size());
    if (Trim(line).empty()) continue;
    const std::u16string lineName = u"line " + WholeNumberText(static_cast<double>(lines_.Number()));
    std::u16string why;
    const std::optional<SetCookieLine> parsed = ParseSetCookieLine(line, why);
    if (parsed) {
      for (const std::u16string& note : parsed->notes) problems_.Report(lineName + u": " + note);
      if (jar.Store(*parsed, site_, now_, why) != CookieJar::Outcome::refused) continue;
    }
    const std::u16string name =
        parsed && !parsed->name.empty() ? u" \"" + std::u16string(parsed->name) + u"\"" : u"";
    problems_.Report(lineName + u": " + why + u", cookie" + name + u" not stored");
  }
  cookies_ = jar.Take();
}
