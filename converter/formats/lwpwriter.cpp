// Every value is quoted, so that blanks, ";" and "," inside it stay in it;
// a quote or backslash inside is escaped with a backslash.
#include "formats/lwpwriter.h"

#include <algorithm>
#include <string>

#include "formats/writerproblems.h"
#include "text/isodate.h"

namespace {

// Each quote and backslash gets a backslash in front, so a"b\c is written as "a\"b\\c" and the
// reader's escape rule gives back the same text.
std::u16string Quoted(std::u16string_view text) {
  std::u16string quoted = u"\"";
  for (const char16_t c : text) {
    if (c == u'"' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  return quoted + u'"';
}

// The name is written unquoted before "=", so a blank, "=", ";", "," or quote would end or break
// the key when the file is loaded, and an empty name leaves no key at all.
bool SplitsInTheLoader(std::u16string_view name) {
  return name.empty() || std::any_of(name.begin(), name.end(), [](char16_t c) {
           return c <= u' ' || c == u'=' || c == u';' || c == u',' || c == u'"';
         });
}

}  // namespace

LwpWriter::LwpWriter(TextSink& sink, Problems& problems) : sink_(sink), problems_(problems) {
  // The header is written on construction, so even a file with no cookies starts with it.
  sink_.Write(u"#LWP-Cookies-2.0\n");
}

void LwpWriter::Write(const Cookie& cookie) {
  if (RefusedForControlCharacter(cookie, problems_)) return;
  if (SplitsInTheLoader(cookie.name))
    return problems_.Report(LeftOut(cookie, u"an empty name, or a blank, \"=\", \";\", \",\" or quote in the "
                                            u"name, cannot be written to an LWP file"));
  if (cookie.domain.empty()) return problems_.Report(LeftOut(cookie, u"it has no domain"));
  std::u16string line = u"Set-Cookie3: " + cookie.name + u'=' + Quoted(cookie.value) +
                        u"; path=" + Quoted(cookie.path) + u"; domain=" + Quoted(cookie.domain) +
                        u"; path_spec";
  if (cookie.secure) line += u"; secure";
  // The expiry is capped at kLatestExpiry before it becomes date text, so a far-future expiry
  // still gets a date.
  if (!cookie.session) line += u"; expires=" + Quoted(IsoDateText(std::min(cookie.expiry, kLatestExpiry)));
  if (cookie.session) line += u"; discard";
  // HTTPOnly takes an empty quoted value, which keeps every word in key=value form.
  if (cookie.httpOnly) line += u"; HTTPOnly=\"\"";
  sink_.Write(line + u"; version=0\n");
}
