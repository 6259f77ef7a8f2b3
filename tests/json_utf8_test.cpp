// The UTF-8 codec: well-formed text both ways, and each kind of malformed
// input replaced the way a text editor shows it.
#include <gtest/gtest.h>

#include <quorlin/utf8.h>

namespace {

TEST(Utf8, DecodesWellFormedAndReplacesEachBadByte) {
  struct Case {
    std::string_view bytes;
    std::u16string_view text;
  };
  const Case cases[] = {
      {"a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z", u"a\u00e9\u4e2d\U0001F600z"},
      {"\x80z", u"\ufffdz"},                        // stray continuation byte
      {"\xC0\xAF", u"\ufffd\ufffd"},                // overlong '/'
      {"\xE0\x80\xAF", u"\ufffd\ufffd\ufffd"},      // overlong, three bytes
      {"\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},      // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
      {"\xE4\xB8", u"\ufffd\ufffd"},                // cut short at the end
      {"\xE4z\xAD", u"\ufffdz\ufffd"},              // cut short by an ASCII byte
      {std::string_view("\0a", 2), std::u16string_view(u"\0a", 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonUtf16FromUtf8(c.bytes), c.text) << c.bytes;
}

TEST(Utf8, EncodesPairsAndReportsLoneSurrogates) {
  std::string out;
  EXPECT_TRUE(JsonUtf8FromUtf16(u"a\u00e9\u4e2d\U0001F600", out));
  EXPECT_EQ(out, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");

  for (std::u16string_view lone : {std::u16string_view(u"a\xD800"), std::u16string_view(u"\xDC00z"),
                                   std::u16string_view(u"\xD800\xD800")}) {
    out.clear();
    EXPECT_FALSE(JsonUtf8FromUtf16(lone, out));
    EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(JsonUtf16FromUtf8(out).find_first_of(u"\xD800\xDC00"), std::u16string::npos);
  }
}

TEST(Utf8, AppendsCodePointsBeyondTheRangeAsReplacement) {
  std::u16string text;
  JsonAppendUtf16(text, 0x110000);
  EXPECT_EQ(text, u"\ufffd");
  std::string bytes;
  JsonAppendUtf8(bytes, 0xD800);
  EXPECT_EQ(bytes, "\xEF\xBF\xBD");
}

}  // namespace
