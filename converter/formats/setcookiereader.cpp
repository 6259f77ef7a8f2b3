// Lines go through the jar in order, as the headers of one response (or of
// responses one after another): a later cookie replaces or deletes an
// earlier one, so nothing is yielded before the last line is read.
#include "formats/setcookiereader.h"

#include <algorithm>

#include "text/expiry.h"
#include "text/httplines.h"
#include "text/numbertext.h"
#include "text/text.h"

SetCookieReader::SetCookieReader(std::u16string_view text, std::u16string_view site,
                                 const Clock& clock, Problems& problems)
    : lines_(text), problems_(problems), jar_(RequestUrlOf(site), SecondsSince1970(clock.Now())) {
  jar_.Reserve(static_cast<size_t>(std::count(text.begin(), text.end(), u'\n')) + 1);
}

bool SetCookieReader::Next(Cookie& cookie) {
  if (!stored_) StoreAll();
  return jar_.Next(cookie);
}

void SetCookieReader::StoreAll() {
  stored_ = true;
  std::vector<std::u16string> notes;
  for (std::u16string_view line; lines_.Next(line);) {
    const std::u16string_view trimmed = Trim(line);
    // Of a response's headers (curl -D, HTTP/2's lower-case names), only the
    // Set-Cookie lines.
    if (trimmed.empty() || IsStartLine(trimmed)) continue;
    const std::optional<std::u16string_view> header = HeaderLineName(trimmed);
    if (header && !EqualsNoCase(*header, u"Set-Cookie")) continue;
    // The header's value, with any control character at its ends, for the
    // jar to see.
    if (header) line = trimmed.substr(header->size() + 1);
    const std::u16string lineName = u"line " + WholeNumberText(static_cast<double>(lines_.Number()));
    std::u16string why;
    notes.clear();
    const CookieJar::Outcome outcome = jar_.Store(line, notes, why);
    for (const std::u16string& note : notes) problems_.Report(lineName + u": " + note);
    if (outcome != CookieJar::Outcome::refused) continue;
    // The name, never the value: up to the first "=" (there is none for a
    // cookie without a name).
    const std::u16string_view pair = line.substr(0, line.find(u';'));
    const size_t equals = pair.find(u'=');
    const std::u16string_view name = equals == std::u16string_view::npos ? u"" : Trim(pair.substr(0, equals));
    problems_.Report(lineName + u": " + why + u", cookie" +
                     (name.empty() ? u"" : u" \"" + std::u16string(name) + u"\"") + u" not stored");
  }
}
