// The netscape writer: one TAB-separated line per cookie.
#include "formats/netscapewriter.h"

#include <string>

#include "formats/writerproblems.h"
#include "text/numbertext.h"

NetscapeWriter::NetscapeWriter(TextSink& sink, Problems& problems)
    : sink_(sink), problems_(problems) {
  sink_.Write(u"# Netscape HTTP Cookie File\n");
}

void NetscapeWriter::Write(const Cookie& cookie) {
  constexpr std::u16string_view kBreaking = u"\t\r\n";
  for (const std::u16string* field : {&cookie.domain, &cookie.path, &cookie.name, &cookie.value})
    if (field->find_first_of(kBreaking) != std::u16string::npos)
      return problems_.Report(LeftOut(cookie, u"a TAB or line break cannot be written to cookies.txt"));
  // Every reader of cookies.txt takes a line that starts with "#" for a comment.
  if (cookie.domain.starts_with(u'#'))
    return problems_.Report(
        LeftOut(cookie, u"a domain starting with \"#\" reads as a comment in cookies.txt"));
  // curl and wget read a line without a domain as one of another cookie.
  if (cookie.domain.empty()) return problems_.Report(LeftOut(cookie, u"it has no domain"));
  if (RefusedForControlCharacter(cookie, problems_)) return;
  auto flag = [](bool set) { return set ? u"TRUE" : u"FALSE"; };
  std::u16string line = cookie.httpOnly ? u"#HttpOnly_" : u"";
  line += cookie.domain + u'\t' + flag(cookie.domain.starts_with(u'.')) + u'\t' + cookie.path +
          u'\t' + flag(cookie.secure) + u'\t' +
          (cookie.session ? u"0" : WholeNumberText(cookie.expiry)) + u'\t' + cookie.name + u'\t' +
          cookie.value + u'\n';
  sink_.Write(line);
}
