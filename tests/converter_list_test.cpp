// The cookie-list conversion, from the pasted JSON text to the text for the
// lower text area, under the code pages 1252 and 936.
#include <gtest/gtest.h>

#include "ansicodepage.h"
#include "converter_support.h"
#include "cookielist.h"

namespace {

struct ListCase {
  std::u16string_view text;
  std::string expected;
  int codePage = 1252;
};

const std::string kNotJson = "<539F><59CB><6570><636E><975E>JSON<683C><5F0F>,<4E0D><80FD><8F6C><6362>";

void ExpectConversions(std::initializer_list<ListCase> cases) {
  const FixedClock clock(kLeapDayMorning);
  for (const ListCase& c : cases) {
    const auto codePage = OpenCodePage(c.codePage);
    EXPECT_EQ(Printable(ConvertCookieList(c.text, clock, *codePage)), c.expected)
        << "text " << Printable(c.text) << ", code page " << c.codePage;
  }
}

}  // namespace

TEST(CookieList, RejectsTextThatIsNotACookieList) {
  EXPECT_EQ(Printable(kNotJsonMessage), kNotJson);
  ExpectConversions({
      {u"", kNotJson},
      {u"a=1; b=2", kNotJson},
      {u"[]", kNotJson},     // no braces: rejected before reading
      {u"[1,2]", kNotJson},
      {u"[{\"Domain\":\".a\",\"name\":\"n\",\"value\":\"v\"}", kNotJson},  // cut off
      {u"[{\"Domain\":\"\\u12x4\",\"name\":\"n\",\"value\":\"v\"}]", kNotJson},
      // Braces in cookie text: the lenient reader gives a bare word or a
      // number, which is not a cookie list.
      {u"a=1; b={x}", kNotJson},
      {u"1{}", kNotJson},
  });
}

TEST(CookieList, Elements) {
  const std::string a = Record(".a", "n", "v");
  ExpectConversions({
      {u"[{\"Domain\":\".a\",\"name\":\"n\",\"value\":\"v\"}]", "[" + a + "]"},
      {u"  [{\"Domain\":\".a\",\"name\":\"n\",\"value\":\"v\"}]\r\n", "[" + a + "]"},
      {u"[{\"Domain\":\".a\",\"Path\":\"/x\",\"name\":\"n\",\"value\":\"v\"}]",
       "[" + Record(".a", "n", "v", "\\/x") + "]"},
      {u"[{\"domain\":\".a\",\"name\":\"n\",\"value\":\"v\"}]", "[]"},  // Domain has a capital D
      {u"[{\"Domain\":\"1\",\"name\":\"n\",\"value\":\"v\"},{\"Domain\":\"2\",\"name\":\"n\"},"
       u"{\"Domain\":\"3\",\"value\":\"v\"},{\"Domain\":\"4\",\"name\":\"n\",\"value\":\"v\"}]",
       "[" + Record("1", "n", "v") + "," + Record("4", "n", "v") + "]"},
      {u"[{\"Domain\":5,\"name\":\"n\",\"value\":true}]", "[" + Record("5", "n", "true") + "]"},
      {u"[{\"Domain\":\"d\",\"name\":\"n\",\"value\":null}]", "[" + Record("d", "n", "") + "]"},
      {u"[{\"Domain\":\"d\",\"name\":\"n\",\"value\":{\"k\":[1,2]}}]",
       "[" + Record("d", "n", "{\\\"k\\\":[1,2]}") + "]"},
      {u"[\"x\",1,[{}],{\"Domain\":\"d\",\"name\":\"n\",\"value\":\"v\"}]",
       "[" + Record("d", "n", "v") + "]"},
      {u"[{\"Domain\":\".a\",\"name\":\"n\",\"value\":\"v\"}] and then {more}", "[" + a + "]"},
      // Members other than the four are ignored; the flags stay fixed.
      {u"[{\"Domain\":\".a\",\"name\":\"n\",\"value\":\"v\",\"secure\":true,\"httpOnly\":true,"
       u"\"expirationDate\":1,\"sameSite\":\"lax\",\"hostOnly\":true}]",
       "[" + a + "]"},
      // A single cookie object without the enclosing brackets.
      {u"{\"Domain\":\".a\",\"name\":\"n\",\"value\":\"v\"}", "[" + a + "]"},
  });
}

TEST(CookieList, CharactersOutsideTheCodePageAreReplaced) {
  ExpectConversions({
      {u"[{\"Domain\":\"d\",\"name\":\"名\",\"value\":\"值\"}]",
       "[" + Record("d", "\\u540d", "\\u503c") + "]", 936},
      {u"[{\"Domain\":\"d\",\"name\":\"名\",\"value\":\"值\"}]", "[" + Record("d", "?", "?") + "]",
       1252},
      {u"[{\"Domain\":\"d\",\"name\":\"n\",\"value\":{\"k\":\"中\"}}]",
       "[" + Record("d", "n", "{\\\"k\\\":\\\"\\u4e2d\\\"}") + "]", 936},
      {u"[{\"Domain\":\"d\",\"name\":\"n\",\"value\":\"\U0001F600\"}]",
       "[" + Record("d", "n", kLackedAstral) + "]", 936},
      // The code page applies to the pasted text, so an escape passes it; an
      // escaped lone surrogate stays one, written as the same escape.
      {u"[{\"Domain\":\"d\",\"name\":\"n\",\"value\":\"\\u540d\\ud83d\"}]",
       "[" + Record("d", "n", "\\u540d\\ud83d") + "]", 1252},
  });
}
