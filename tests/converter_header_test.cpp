// The cookie-header conversion, from the text and site to the text for the
// lower text area, under the code pages 1252 and 936.
#include <gtest/gtest.h>

#include "ansicodepage.h"
#include "converter_support.h"
#include "cookieheader.h"

namespace {

struct HeaderCase {
  std::u16string_view text;
  std::u16string_view site;
  std::string expected;
  int codePage = 1252;
};

std::string Array(std::initializer_list<std::string> records) {
  std::string out = "[";
  for (const std::string& record : records) out += (out.size() > 1 ? "," : "") + record;
  return out + "]";
}

void ExpectConversions(std::initializer_list<HeaderCase> cases) {
  const FixedClock clock(kLeapDayMorning);
  for (const HeaderCase& c : cases) {
    const auto codePage = OpenCodePage(c.codePage);
    EXPECT_EQ(Printable(ConvertCookieHeader(c.text, c.site, clock, *codePage)), c.expected)
        << "text " << Printable(c.text) << ", site " << Printable(c.site) << ", code page "
        << c.codePage;
  }
}

}  // namespace

TEST(CookieHeader, WorkedExample) {
  const FixedClock clock(kLeapDayMorning);
  const auto codePage = OpenCodePage(1252);
  EXPECT_EQ(ConvertCookieHeader(u"n=v", u"abc", clock, *codePage),
            uR"([{"hostOnly":false,"secure":false,"httpOnly":false,"domain":".abc","session":false,"source_scheme":2,"expirationDate":1740738030,"value":"v","path":"\/","name":"n","sameSite":"no_restriction"}])");
}

TEST(CookieHeader, ItemsAndNames) {
  ExpectConversions({
      {u"", u"abc", "[]"},
      {u"  \r\n\t ", u"abc", "[]"},
      {u"a=1; b=2", u"abc", Array({Record(".abc", "a", "1"), Record(".abc", "b", "2")})},
      {u"a=1;b=2;", u"abc", Array({Record(".abc", "a", "1"), Record(".abc", "b", "2")})},
      {u";;a=1", u"abc", Array({Record(".abc", "a", "1")})},
      {u"a=1;\r\nb=2;\r\n", u"abc", Array({Record(".abc", "a", "1"), Record(".abc", "b", "2")})},
      // No ";" between the lines: one cookie whose value runs on.
      {u"a=1\r\nb=2", u"abc", Array({Record(".abc", "a", "1\\r\\nb=2")})},
      {u"a;=1;a=;a=b=c", u"abc", Array({Record(".abc", "a", ""), Record(".abc", "a", "b=c")})},
      {u"a = 1", u"abc", Array({Record(".abc", "a ", " 1")})},
      {u"a=1;a=2", u"abc", Array({Record(".abc", "a", "1"), Record(".abc", "a", "2")})},
      {u"Path=/; HttpOnly; Secure", u"abc", Array({Record(".abc", "Path", "\\/")})},
      {u"\"a=1\";b=2", u"abc", Array({Record(".abc", "a", "1"), Record(".abc", "b", "2")})},
      {u"x=\"1\"", u"abc", Array({Record(".abc", "x", "\\\"1\\\"")})},
      {u"b=2; \"a=1\"", u"abc", Array({Record(".abc", "b", "2"), Record(".abc", "\\\"a", "1\\\"")})},
      {u"\"a=1;b=2", u"abc", Array({Record(".abc", "a", "1;b=2")})},
      {u"a=x\\y\"z", u"abc", Array({Record(".abc", "a", "x\\\\y\\\"z")})},
      {u"[{\"Domain\":\".a\"}]", u"abc", "[]"},  // JSON text without "=": nothing to cut
  });
}

TEST(CookieHeader, Site) {
  ExpectConversions({
      {u"n=v", u"", Array({Record("", "n", "v")})},
      {u"n=v", u" \t", Array({Record("", "n", "v")})},
      {u"n=v", u".abc", Array({Record(".abc", "n", "v")})},
      {u"n=v", u"..abc", Array({Record("..abc", "n", "v")})},
      {u"n=v", u"  abc\r\n", Array({Record(".abc", "n", "v")})},
      {u"n=v", u"\u00a0abc", Array({Record(".\\u00a0abc", "n", "v")})},
      // A prefixed name changes nothing in a record: the site as it is.
      {u"__Host-n=v", u"..abc", Array({Record("..abc", "__Host-n", "v")})},
      {u"__Host-n=v", u"[::1]", Array({Record(".[::1]", "__Host-n", "v")})},
      {u"__Secure-n=v", u"https://abc/", Array({Record(".abc", "__Secure-n", "v")})},
  });
}

TEST(CookieHeader, CharactersOutsideTheCodePageAreReplaced) {
  ExpectConversions({
      {u"名=值", u"abc", Array({Record(".abc", "\\u540d", "\\u503c")}), 936},
      {u"名=值", u"abc", Array({Record(".abc", "?", "?")}), 1252},
      {u"n=v", u"网站", Array({Record(".\\u7f51\\u7ad9", "n", "v")}), 936},
      {u"n=v", u"网站", Array({Record(".??", "n", "v")}), 1252},
      {u"n=caf\u00e9", u"abc", Array({Record(".abc", "n", "caf\\u00e9")}), 1252},
      {u"n=caf\u00e9", u"abc", Array({Record(".abc", "n", "caf\\u00e9")}), 936},
#ifdef _WIN32
      // Windows' best fit: the Greek capital omega as O, A with macron as A.
      {u"n=\u03a9\u0100", u"abc", Array({Record(".abc", "n", "OA")}), 1252},
#else
      {u"n=\u03a9\u0100", u"abc", Array({Record(".abc", "n", "??")}), 1252},
#endif
      {u"n=\u0100", u"abc", Array({Record(".abc", "n", "\\u0101")}), 936},
      {u"n=a\U0001F600b", u"abc", Array({Record(".abc", "n", "a" + kLackedAstral + "b")}), 1252},
      {u"n=a\U0001F600b", u"abc", Array({Record(".abc", "n", "a" + kLackedAstral + "b")}), 936},
      {u"n=a\U0001F600b", u"abc", Array({Record(".abc", "n", "a\\ud83d\\ude00b")}), kUtf8CodePage},
      // The cut at the first "=" is the same whatever the characters around it.
      {u"名字=值=是", u"abc", Array({Record(".abc", "\\u540d\\u5b57", "\\u503c=\\u662f")}), 936},
  });
}

// Every record reads the clock when it is built.
TEST(CookieHeader, EachRecordReadsTheClock) {
  class TickingClock : public Clock {
   public:
    LocalDateTime Now() const override {
      LocalDateTime now = kLeapDayMorning;
      now.second += ticks_++;
      return now;
    }

   private:
    mutable int ticks_ = 0;
  };
  const auto codePage = OpenCodePage(1252);
  const std::u16string text = ConvertCookieHeader(u"a=1;b=2", u"abc", TickingClock(), *codePage);
  EXPECT_NE(text.find(u"\"expirationDate\":1740738030,\"value\":\"1\""), std::u16string::npos);
  EXPECT_NE(text.find(u"\"expirationDate\":1740738031,\"value\":\"2\""), std::u16string::npos);
}

// Two faults of the window mended: the "Cookie:" that developer tools copy
// with the header was a cookie named "Cookie: a", and a site typed as a URL
// was the domain ".https://...".
TEST(CookieHeader, DropsTheHeaderNameAndTakesTheHostOfAUrl) {
  ExpectConversions({
      {u"Cookie: a=1; b=2", u"abc", Array({Record(".abc", "a", "1"), Record(".abc", "b", "2")})},
      {u"  cOOKIE:a=1", u"abc", Array({Record(".abc", "a", "1")})},
      {u"a=1; Cookie: b=2", u"abc", Array({Record(".abc", "a", "1"), Record(".abc", "Cookie: b", "2")})},
      {u"Cookie:", u"abc", "[]"},
      {u"n=v", u"https://github.com/settings", Array({Record(".github.com", "n", "v")})},
      {u"n=v", u" http://user:pw@example.com:8080/a?b#c ", Array({Record(".example.com", "n", "v")})},
      {u"n=v", u"https://[::1]:8443/", Array({Record(".[::1]", "n", "v")})},
      {u"n=v", u"https://.example.com", Array({Record(".example.com", "n", "v")})},
      {u"n=v", u"example.com:8080", Array({Record(".example.com:8080", "n", "v")})},  // not a URL
  });
}
