// The lenient JSON text reader: what each kind of text reads as, the error
// code each failure leaves in the tokenizer, reading in pieces, independence
// from the locale, and hostile input (lone surrogates, U+0000, deep nesting,
// huge tokens).
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <clocale>
#include <locale>
#include <string>
#include <utility>

#include <quorlin/jsonobject.h>
#include "json_written.h"

namespace {

// Pairs the tokenizer's error code with the value ParseEx returned, so a case can check both:
// every failing case expects the error code and no value.
struct Outcome {
  TJsonTokenizerError err;
  IJsonObject value;
};

// Reads through the tokenizer so that the error code stays visible.
Outcome Read(const std::u16string& text, bool strict = false) {
  // A fresh tokenizer per call, so no state from an earlier text carries over.
  TJsonTokenizer tok;
  // The length -1 leaves the end to the terminating U+0000 of c_str(), so a U+0000 inside the
  // string ends the text early, as the hostile input test checks.
  IJsonObject value = TJsonObject::ParseEx(tok, text.c_str(), -1, strict);
  return {tok.err, value};
}

// kind and written are read only for teSuccess; the failing cases fill them with stNull and
// nullptr, and RunCases ignores them there.
struct Case {
  const char16_t* text;
  bool strict;
  TJsonTokenizerError err;
  TJsonType kind;        // when err is teSuccess
  const char* written;   // when err is teSuccess
};

// Names for the strict argument, so each row of a case table says which mode it reads in.
constexpr bool kStrict = true, kLenient = false;

// Each case reads once through the tokenizer to get the error code; failing cases are also read
// with ParseString so both entry points must agree that the text fails.
void RunCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // The cases share one test, so each failure is labelled with its text and mode.
    SCOPED_TRACE(Ascii(c.text) + (c.strict ? " (strict)" : ""));
    const Outcome got = Read(c.text, c.strict);
    EXPECT_EQ(got.err, c.err);
    if (c.err != teSuccess) {
      EXPECT_FALSE(got.value);
      // The third argument true lets ParseString ignore text after a complete value, as the
      // partial test shows, so a failure here cannot come from leftover text alone.
      EXPECT_FALSE(TJsonObject::ParseString(c.text, c.strict, true));
      continue;
    }
    // ASSERT ends this case before a nil value is dereferenced.
    ASSERT_TRUE(got.value);
    EXPECT_EQ(got.value->DataType(), c.kind);
    EXPECT_EQ(Written(got.value), c.written);
  }
}

// In lenient mode empty or unknown text reads as a string: "{a : 1}" keeps the space in the name
// "a ", and a leading U+FEFF is kept rather than skipped. Strict mode rejects empty positions but
// still takes single quotes, trailing commas and repeated names (the last wins), and stops after
// the first value.
TEST(JsonReader, ContainersBareWordsAndEmptyPositions) {
  RunCases({
      {u"", kLenient, teSuccess, stString, R"("")"},
      {u"", kStrict, teParseString, stNull, nullptr},
      {u"  /* only */ // a comment\n ", kLenient, teSuccess, stString, R"("")"},
      {u" // runs to the end", kLenient, teParseEof, stNull, nullptr},
      {u"{}", kStrict, teSuccess, stObject, "{}"},
      {u"[]", kStrict, teSuccess, stArray, "[]"},
      {u"[ ]", kStrict, teSuccess, stArray, "[]"},
      {u"abc def  \r\n", kLenient, teSuccess, stString, R"("abc def")"},
      {u"abc\t", kLenient, teSuccess, stString, R"("abc\t")"},
      {u"\uFEFF{}", kLenient, teSuccess, stString, R"("\ufeff{}")"},
      {u"a, 'b' ]", kLenient, teSuccess, stString, R"("a, 'b' ]")"},
      {u"abc", kStrict, teParseString, stNull, nullptr},
      {u"[abc, def ]", kLenient, teSuccess, stArray, R"(["abc","def"])"},
      {u"{a: hello world}", kLenient, teSuccess, stObject, R"({"a":"hello world"})"},
      {u"{a: x:y 'q'}", kLenient, teSuccess, stObject, R"({"a":"x:y 'q'"})"},
      {u"{a : 1}", kLenient, teSuccess, stObject, R"({"a ":1})"},
      {u"{a\\u0041:1}", kLenient, teSuccess, stObject, R"({"aA":1})"},
      {u"[,]", kLenient, teSuccess, stArray, R"([""])"},
      {u"[,]", kStrict, teParseString, stNull, nullptr},
      {u"[1,,2]", kLenient, teSuccess, stArray, R"([1,"",2])"},
      {u"[1,,2]", kStrict, teParseString, stNull, nullptr},
      {u"{'a':}", kLenient, teSuccess, stObject, R"({"a":""})"},
      {u"{'a':}", kStrict, teParseString, stNull, nullptr},
      {u"{,}", kLenient, teParseObjectKeyName, stNull, nullptr},
      {u"{,}", kStrict, teParseObjectKeyName, stNull, nullptr},
      {u"{a:1}", kLenient, teSuccess, stObject, R"({"a":1})"},
      {u"{a:1}", kStrict, teParseObjectKeyName, stNull, nullptr},
      {u"{\u4E2D:1}", kStrict, teSuccess, stObject, R"({"\u4e2d":1})"},
      {u"{'a':'b'}", kStrict, teSuccess, stObject, R"({"a":"b"})"},
      {u"[1,]", kStrict, teSuccess, stArray, "[1]"},
      {u"{'a':1,}", kStrict, teSuccess, stObject, R"({"a":1})"},
      {u"{'a':1,'a':2}", kStrict, teSuccess, stObject, R"({"a":2})"},
      {u"[1] [2]", kStrict, teSuccess, stArray, "[1]"},
      {u"(1)", kStrict, teSuccess, stInt, "1"},
      // Missing brackets show up as the separator errors.
      {u"[1", kLenient, teParseArray, stNull, nullptr},
      {u"[1,", kLenient, teParseArray, stNull, nullptr},
      {u"{'a':1", kLenient, teParseObjectValueSep, stNull, nullptr},
      {u"{'a'", kLenient, teParseObjectKeySep, stNull, nullptr},
      {u"{", kLenient, teParseObjectKeyName, stNull, nullptr},
      {u"[1 2]", kLenient, teParseArray, stNull, nullptr},
  });
}

// A point with up to four fraction digits gives currency, and five or more digits or an exponent
// give a double. Saturated currency is the int64 limit over 10000: 9223372036854775807 gives
// 922337203685477.5807.
TEST(JsonReader, NumberKinds) {
  RunCases({
      {u"1.5", kStrict, teSuccess, stCurrency, "1.5"},
      {u"1.2345", kStrict, teSuccess, stCurrency, "1.2345"},
      {u"1.23456", kStrict, teSuccess, stDouble, "1.23456"},
      {u"1e3", kStrict, teSuccess, stDouble, "1000"},
      {u"1.5E-2", kStrict, teSuccess, stDouble, "0.015"},
      {u"-7", kStrict, teSuccess, stInt, "-7"},
      {u"007", kStrict, teSuccess, stInt, "7"},
      {u"1.", kStrict, teSuccess, stCurrency, "1"},
      {u"-.5", kStrict, teSuccess, stCurrency, "-0.5"},
      {u".5", kLenient, teSuccess, stString, R"(".5")"},
      {u"[-0.0001,12]", kStrict, teSuccess, stArray, "[-0.0001,12]"},
      // Malformed number text keeps its kind and reads as 0.
      {u"1-2", kStrict, teSuccess, stInt, "0"},
      {u"--1", kStrict, teSuccess, stInt, "0"},
      {u"-", kStrict, teSuccess, stInt, "0"},
      {u"1e", kStrict, teSuccess, stDouble, "0"},
      // Only the first point is dropped and the digits after the last count.
      {u"1.2.3", kStrict, teSuccess, stCurrency, "1.2"},
      // Out of range: integers and currency saturate, doubles become 0.
      {u"99999999999999999999", kStrict, teSuccess, stInt, "9223372036854775807"},
      {u"-99999999999999999999", kStrict, teSuccess, stInt, "-9223372036854775808"},
      {u"99999999999999999.5", kStrict, teSuccess, stCurrency, "922337203685477.5807"},
      {u"-99999999999999999.5", kStrict, teSuccess, stCurrency, "-922337203685477.5808"},
      {u"1e999", kStrict, teSuccess, stDouble, "0"},
  });
  // Currency keeps the value times 10000: 1.5 becomes 15000 and -.5 becomes -5000.
  EXPECT_EQ(JsonFromText(u"1.5")->AsCurrency().scaled, 15000);
  EXPECT_EQ(JsonFromText(u"-.5")->AsCurrency().scaled, -5000);
}

// Digit runs of every length before and after the point, ending inside and
// at the edge of the blocks the reader takes digits in, with the text going
// on after the number and ending right after it: doubles exact as from_chars
// reads them, integers as written.
TEST(JsonReader, NumbersOfEveryDigitCount) {
  // The 22 digits feed both parts of each number: the whole part takes the first digits and the
  // fraction takes the next ones, so no substr reaches past the end.
  const std::string digits = "9071234568005123456789";
  // Each text is read alone, ending at the end of the input, and as the first element of an array
  // followed by a comma and trailing spaces. This covers both ways a number can end.
  const auto read = [](const std::string& text) {
    const std::u16string units(text.begin(), text.end());
    IJsonObject alone = JsonFromText(units);
    IJsonObject inArray = JsonFromText(u"[" + units + u",0]                 ");
    EXPECT_TRUE(alone && inArray && inArray->AsArray()) << text;
    return std::pair(alone, inArray ? inArray->AsArray()->GetO(0) : nullptr);
  };
  for (size_t whole = 1; whole <= 20; ++whole) {
    const std::string integer = "-" + digits.substr(0, whole);
    // Integers are compared only up to 18 digits; those all fit in int64, so stoll gives the value
    // that is expected.
    if (whole <= 18) {
      const auto [alone, inArray] = read(integer);
      EXPECT_EQ(alone->AsInteger(), std::stoll(integer)) << integer;
      EXPECT_EQ(inArray->AsInteger(), std::stoll(integer)) << integer;
    }
    // The fraction starts at five digits so that every text reads as a double and not as currency.
    // For example, whole 3 and fraction 5 give "-907.12345".
    for (size_t fraction = 5; whole + fraction <= 22; ++fraction) {
      const std::string text = integer + "." + digits.substr(whole, fraction);
      double expected = 0;
      // from_chars rounds correctly and does not depend on the locale, so the reader must match it
      // exactly, not just approximately.
      std::from_chars(text.data(), text.data() + text.size(), expected);
      const auto [alone, inArray] = read(text);
      ASSERT_TRUE(alone->IsType(stDouble) && inArray->IsType(stDouble)) << text;
      EXPECT_EQ(alone->AsDouble(), expected) << text;
      EXPECT_EQ(inArray->AsDouble(), expected) << text;
    }
  }
}

// In lenient mode a word that is not exactly a literal reads as a string. Strict "true5" stops
// before the 5, but "true1" inside an array fails at the separator. \x takes exactly two hex
// digits, and an unknown escape such as \q gives the letter itself. A comment left open after a
// complete value is accepted.
TEST(JsonReader, LiteralsEscapesAndComments) {
  RunCases({
      {u"true", kStrict, teSuccess, stBoolean, "true"},
      {u"false", kStrict, teSuccess, stBoolean, "false"},
      {u"null", kStrict, teSuccess, stNull, "null"},
      {u"True", kLenient, teSuccess, stString, R"("True")"},
      {u"NULL", kLenient, teSuccess, stString, R"("NULL")"},
      {u"nul", kLenient, teSuccess, stString, R"("nul")"},
      {u"nullx", kLenient, teSuccess, stString, R"("nullx")"},
      {u"true.5", kLenient, teSuccess, stString, R"("true.5")"},
      {u"True", kStrict, teParseString, stNull, nullptr},
      {u"true5", kStrict, teSuccess, stBoolean, "true"},  // stops before the 5
      {u"[true1]", kLenient, teParseArray, stNull, nullptr},
      {u"[null,falsey]", kLenient, teSuccess, stArray, R"([null,"falsey"])"},
      {u"\"\\u00e9\"", kStrict, teSuccess, stString, R"("\u00e9")"},
      {u"\"\\x41\\x4a\"", kStrict, teSuccess, stString, R"("AJ")"},
      {u"\"\\q\\/\\\"\"", kStrict, teSuccess, stString, R"("q\/\"")"},
      {u"\"\\b\\f\\n\\r\\t\"", kStrict, teSuccess, stString, R"("\b\f\n\r\t")"},
      {u"'it\"s'", kStrict, teSuccess, stString, R"("it\"s")"},
      {u"\"a\\u0000b\"", kStrict, teSuccess, stString, R"("a\u0000b")"},
      {u"\"\\u12G4\"", kStrict, teParseString, stNull, nullptr},
      {u"\"\\x4\"", kStrict, teParseString, stNull, nullptr},
      {u"\"\\ud83d\\ude00\"", kStrict, teSuccess, stString, R"("\ud83d\ude00")"},
      {u"\"abc", kStrict, teParseEof, stNull, nullptr},
      {u"\"abc\\", kStrict, teParseEof, stNull, nullptr},
      {u"/* a **/ 1", kStrict, teSuccess, stInt, "1"},
      {u"// c\n[1]", kStrict, teSuccess, stArray, "[1]"},
      {u"[1, /* two */ 2 // end\n]", kStrict, teSuccess, stArray, "[1,2]"},
      {u"[1] /x", kStrict, teParseComment, stNull, nullptr},
      {u"[1 /* open", kStrict, teParseEof, stNull, nullptr},
      {u"[1] /* open", kStrict, teSuccess, stArray, "[1]"},
      {u"[1] // c", kStrict, teSuccess, stArray, "[1]"},
  });
}

// With partial true the first value is kept whatever follows it. With false, anything other than
// whitespace and comments after it gives nil. A malformed comment fails both ways.
TEST(JsonReader, PartialDecidesAboutTrailingText) {
  struct {
    const char16_t* text;
    const char* partial;
    const char* whole;
  } cases[] = {
      {u"{} x", "{}", "nil"},
      {u"{}   ", "{}", "{}"},
      {u"[1] [2]", "[1]", "nil"},
      {u"[1] // c", "[1]", "[1]"},
      {u"[1] /* c */", "[1]", "[1]"},
      {u"[1] /x", "nil", "nil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Ascii(c.text));
    EXPECT_EQ(Written(TJsonObject::ParseString(c.text, false, true)), c.partial);
    EXPECT_EQ(Written(TJsonObject::ParseString(c.text, false, false)), c.whole);
  }
}

// nested(2) gives "[[]]" and "{'k':{}}"; objects need a name before each inner brace.
TEST(JsonReader, NestingStopsAtThirtyTwoLevels) {
  for (const auto& [open, close] : {std::pair{u'[', u']'}, std::pair{u'{', u'}'}}) {
    auto nested = [&](int levels) {
      std::u16string text;
      for (int i = 0; i < levels; ++i) {
        if (open == u'{' && i > 0) text += u"'k':";
        text += open;
      }
      return text + std::u16string(levels, close);
    };
    // 32 levels still read, and the 33rd gives teDepth.
    EXPECT_EQ(Read(nested(32)).err, teSuccess);
    EXPECT_EQ(Read(nested(33)).err, teDepth);
  }
}

TEST(JsonReader, TextFedInPiecesContinuesUntilComplete) {
  const std::u16string text =
      u"{\"a\": [1, 2.5, -3e2, \"x\\u0041y\", true, null, nullx, /* c */ 'q'],\n\t b: {}}";
  const Outcome whole = Read(text);
  ASSERT_EQ(whole.err, teSuccess);

  // One character per call: every call but the last asks for more.
  TJsonTokenizer tok;
  IJsonObject value;
  // Each call gives one unit at offset i, and the tokenizer carries the partial token and the open
  // containers from call to call.
  for (size_t i = 0; i < text.size(); ++i) {
    value = TJsonObject::ParseEx(tok, text.c_str() + i, 1, false);
    if (i + 1 < text.size()) {
      ASSERT_EQ(tok.err, teContinue) << "at " << i;
      ASSERT_FALSE(value);
    }
  }
  EXPECT_EQ(tok.err, teSuccess);
  EXPECT_EQ(Written(value), Written(whole.value));
  // After the one newline, the tab counts four and the seven characters " b: {}}" follow, which
  // gives 11.
  EXPECT_EQ(tok.line, 2);
  EXPECT_EQ(tok.col, 4 + 7);  // a tab counts four
}

TEST(JsonReader, CommaDecimalLocaleChangesNothing) {
  const std::u16string text = u"[1.5, 1.23456, 2.5e-1, -0.125e1, \"1,5\"]";
  const std::string before = Written(JsonFromText(text));
  // setlocale both checks that the locale exists and switches the C locale; the C++ global locale
  // is switched as well, so the reader is tested under both.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 not installed";
  const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
  const IJsonObject read = JsonFromText(text);
  const std::string after = Written(read);
  // Read before the locale is restored, so the value comes from the comma locale.
  const double fraction = read->AsArray()->GetD(2);
  // Both locales are restored before any expectation, so the tests after this one run in "C"
  // whatever this test's outcome.
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(after, before);
  EXPECT_EQ(before, R"([1.5,1.23456,0.25,-1.25,"1,5"])");
  EXPECT_DOUBLE_EQ(fraction, 0.25);
}

TEST(JsonReader, HostileInputEndsCleanly) {
  // Lone surrogates, raw or escaped, are kept as they are.
  const IJsonObject lone = JsonFromText(u"[\"\xD800x\", \"\\udc00\", \xDBFF]");
  ASSERT_TRUE(lone);
  EXPECT_EQ(lone->AsArray()->GetS(0), std::u16string(u"\xD800x"));
  EXPECT_EQ(lone->AsArray()->GetS(1), std::u16string(u"\xDC00"));
  EXPECT_EQ(lone->AsArray()->GetS(2), std::u16string(u"\xDBFF"));

  // U+0000 ends the text wherever it stands.
  const std::u16string withNul(u"[1]\0[2]", 7);
  EXPECT_EQ(Written(TJsonObject::ParseString(withNul, true, false)), "[1]");
  // Read goes by c_str(), so the quoted text ends at the U+0000 with no closing quote.
  EXPECT_EQ(Read(std::u16string(u"\"ab\0cd\"", 7)).err, teParseEof);

  // 10 << 20 is 10,485,760 units.
  constexpr size_t kTenMB = 10u << 20;
  const auto started = std::chrono::steady_clock::now();
  // All '[' stops with teDepth at the 33rd level; all '{' fails at the second brace, where a name
  // must come.
  EXPECT_EQ(Read(std::u16string(kTenMB, u'[')).err, teDepth);
  EXPECT_EQ(Read(std::u16string(kTenMB, u'{')).err, teParseObjectKeyName);

  // Quotes at both ends leave exactly kTenMB units of x inside.
  std::u16string longString(kTenMB + 2, u'x');
  longString.front() = longString.back() = u'"';
  const Outcome string = Read(longString);
  ASSERT_EQ(string.err, teSuccess);
  EXPECT_EQ(string.value->AsString().size(), kTenMB);

  // The opening quote and kTenMB - 1 x's, with no closing quote.
  std::u16string unterminated = longString.substr(0, kTenMB);
  EXPECT_EQ(Read(unterminated).err, teParseEof);
  std::u16string longWord(kTenMB, u'w');
  EXPECT_EQ(Read(longWord).value->AsString().size(), kTenMB);
  // One time limit covers all these reads, so the reader's work has to grow about linearly with
  // the size of the text.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

}  // namespace
