// The netscape writer: one TAB-separated line per cookie, only where curl,
// wget and Python's cookie jar all read that line as the cookie.
#include "formats/netscapewriter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/cookiestxtrules.h"
#include "formats/writerproblems.h"
#include "text/numbertext.h"

NetscapeWriter::NetscapeWriter(TextSink& sink, Problems& problems)
    : sink_(sink), problems_(problems) {
  sink_.Write(u"# Netscape HTTP Cookie File\n");
}

void NetscapeWriter::Write(const Cookie& cookie) {
  if (RefusedForControlCharacter(cookie, problems_)) return;
  if (const auto why = UnsharedFields(cookie.domain, cookie.path, cookie.name, cookie.value))
    return problems_.Report(LeftOut(cookie, *why));
  if (!cookie.session && std::isnan(cookie.expiry))
    return problems_.Report(LeftOut(cookie, u"an expiry that is not a number"));
  // Whole seconds from 1 on: 0 would read as a session cookie, and any
  // earlier moment is as long past as 1.
  double expiry = std::max(std::trunc(cookie.expiry), 1.0);
  if (!cookie.session && expiry > kLatestCookiesTxtExpiry) {
    expiry = kLatestCookiesTxtExpiry;
    problems_.Report(Noted(cookie, u"expiry held to 9007199254740992 seconds, the latest that "
                                   u"every reader of cookies.txt reads alike"));
  }
  auto flag = [](bool set) { return set ? u"TRUE" : u"FALSE"; };
  std::u16string line = cookie.httpOnly ? u"#HttpOnly_" : u"";
  line += cookie.domain + u'\t' + flag(cookie.domain.starts_with(u'.')) + u'\t' + cookie.path +
          u'\t' + flag(cookie.secure) + u'\t' + (cookie.session ? u"0" : WholeNumberText(expiry)) +
          u'\t' + cookie.name + u'\t' + cookie.value;
  if (const auto why = TooLongLine(line)) return problems_.Report(LeftOut(cookie, *why));
  sink_.Write(line += u'\n');
}
