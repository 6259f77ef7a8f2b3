// The readers and writers of every format: what each reads from its input,
// what each writes, what it leaves out and tells, how the input's format is
// detected, and round trips between formats.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <quorlin/jsonobject.h>

#include "converter_support.h"
#include "formats/detection.h"
#include "formats/formats.h"
#include "formats/headerreader.h"
#include "text/site.h"

namespace {

// Every reader and writer in these tests gets this clock, so 1740738030 in an expected string is
// its default expiry and every Max-Age result counts from its now; for example, Max-Age=3600 gives
// 1709202030 + 3600 = 1709205630.
const FixedClock kClock(kLeapDayMorning);  // expiry 1740738030, now 1709202030

// Collects each reported problem in the order it is reported, so a test can compare the whole list
// exactly, including its order and its count.
class RecordedProblems : public Problems {
 public:
  // Messages go through Printable, the same conversion the expected strings are written in, so
  // they compare as plain std::string.
  void Report(std::u16string_view message) override { lines.push_back(Printable(message)); }
  std::vector<std::string> lines;
};

// A cookie in one line: every attribute, so that a test sees any difference.
std::string Described(const Cookie& c) {
  // The table is indexed by the enum's integer value, so its order has to follow the declaration
  // order of SameSite.
  static const char* const kSameSite[] = {"unspecified", "no_restriction", "lax", "strict"};
  // Domain and path are joined with no separator, so ".a.com" with path "/p" shows as ".a.com/p";
  // a flag appears only when it is set, so an unexpected flag changes the string.
  std::string text = Printable(c.name) + "=" + Printable(c.value) + " " + Printable(c.domain) +
                     Printable(c.path) + (c.hostOnly ? " hostOnly" : "") +
                     (c.secure ? " secure" : "") + (c.httpOnly ? " httpOnly" : "") + " " +
                     kSameSite[static_cast<int>(c.sameSite)];
  // A session cookie shows "session" in place of its expiry, so the expiry field of a session
  // cookie is never compared.
  if (c.session) return text + " session";
  char expiry[32];
  // Two decimals keep fractional expiries visible, as in 1740738030.25 or 1.50.
  std::snprintf(expiry, sizeof expiry, " %.2f", c.expiry);
  return text + expiry;
}

// The outcome of one read: each cookie described, each problem, and whether the reader rejected
// the input as a whole.
struct Reading {
  std::vector<std::string> cookies;
  std::vector<std::string> problems;
  bool rejected = false;
};

// Drains the reader with Next until it returns false, and only then asks Rejected, once the reader
// has seen all of its input. The site defaults to empty, which leaves the domain empty where the
// format takes it from the site.
Reading Read(InputFormat format, std::u16string_view text, std::u16string_view site = u"") {
  RecordedProblems problems;
  const auto reader = OpenReader(format, text, {site, kClock, problems});
  Reading reading;
  // One Cookie object is handed to every Next call, and each filled cookie is described before the
  // next call.
  for (Cookie cookie; reader->Next(cookie);) reading.cookies.push_back(Described(cookie));
  reading.problems = problems.lines;
  reading.rejected = reader->Rejected();
  return reading;
}

struct Writing {
  std::string text;
  std::vector<std::string> problems;
};

// Finish comes once after the last Write. The empty-input checks at the end of the first writer
// test show that the output is complete even when Write is never called.
Writing Write(OutputFormat format, const std::vector<Cookie>& cookies) {
  RecordedProblems problems;
  StringSink sink;
  const auto writer = OpenWriter(format, sink, kClock, problems);
  for (const Cookie& cookie : cookies) writer->Write(cookie);
  writer->Finish();
  // The text goes through Printable, so tabs, line breaks and non-ASCII characters compare as
  // <0009>, <000A> and <00E9>.
  return {Printable(sink.Text()), problems.lines};
}

// `text` read as `from` and written as `to`.
std::u16string Converted(InputFormat from, OutputFormat to, std::u16string_view text) {
  // Reader and writer report into the same list, so a cookie dropped by either side fails the
  // check below.
  RecordedProblems problems;
  const auto reader = OpenReader(from, text, {u"", kClock, problems});
  StringSink sink;
  const auto writer = OpenWriter(to, sink, kClock, problems);
  CopyCookies(*reader, *writer);
  writer->Finish();
  // gtest evaluates the streamed message only when the check fails, so front() is only called on a
  // list that is not empty.
  EXPECT_TRUE(problems.lines.empty()) << problems.lines.front();
  // The raw text is returned, not Printable, so a result can be fed back in as the input of
  // another conversion.
  return sink.Text();
}

using Strings = std::vector<std::string>;

}  // namespace

// The expectations show the rules: a leading "Cookie:" is dropped in any case, and only at the
// start. An https site makes cookies secure, and port and path are ignored. Without a site the
// domain stays empty, and with one it gains a leading dot. __Secure- implies secure, and __Host-
// implies secure plus host-only on the bare host. Every cookie expires at the clock's expiry.
TEST(HeaderReader, ImpliesSecureAndHostOnlyForOutputsOtherThanRecords) {
  const struct {
    std::u16string_view text, site;
    Strings cookies;
  } cases[] = {
      {u"Cookie: a=1; b=2", u"example.com",
       {"a=1 .example.com/ unspecified 1740738030.00", "b=2 .example.com/ unspecified 1740738030.00"}},
      {u"a=1", u"https://example.com:8443/x", {"a=1 .example.com/ secure unspecified 1740738030.00"}},
      {u"__Secure-a=1; __Host-b=2", u"http://example.com/x",
       {"__Secure-a=1 .example.com/ secure unspecified 1740738030.00",
        "__Host-b=2 example.com/ hostOnly secure unspecified 1740738030.00"}},
      {u"__Host-b=2", u".example.com", {"__Host-b=2 example.com/ hostOnly secure unspecified 1740738030.00"}},
      {u"COOKIE:x=1", u"", {"x=1 / unspecified 1740738030.00"}},
      {u"a=1; Cookie: b=2", u"s", {"a=1 .s/ unspecified 1740738030.00", "Cookie: b=2 .s/ unspecified 1740738030.00"}},
  };
  // The case's text is streamed with each failure, so a failing case names itself.
  for (const auto& c : cases)
    EXPECT_EQ(Read(InputFormat::header, c.text, c.site).cookies, c.cookies) << Printable(c.text);
}

TEST(NetscapeReader, ReadsCookieLinesAndTellsTheOthers) {
  const Reading reading = Read(InputFormat::netscape,
                               u"# Netscape HTTP Cookie File\r\n"
                               u"# a comment\r\n"
                               u"\r\n"
                               u".a.com\tTRUE\t/\tFALSE\t1740738030\tn\tv\r\n"
                               u"#HttpOnly_b.com\tFALSE\t/p\tTRUE\t0\tm\tw x\n"
                               u"c.com\tTRUE\t/\tfalse\t\tk\t\n"
                               u"d.com\tFALSE\t/\tFALSE\t1.5\ta=b\tc=d\n"
                               u"not a cookie\n"
                               u"e.com\tMAYBE\t/\tFALSE\t0\tn\tv\n"
                               u"e.com\tTRUE\t/\tFALSE\tsoon\tn\tv\n"
                               u"e.com\tTRUE\t/\tFALSE\t0\tn\tv\textra\n"
                               u"e.com\tTRUE\t/\tFALSE\t0\tn");
  // TRUE in the second field gives a domain cookie and FALSE a host-only one, and #HttpOnly_ sets
  // httpOnly. Expiry 0 or empty means a session cookie. The secure field is read in any case, as
  // with "false". A value may be empty, may hold blanks, or may hold "=", as with name a=b and
  // value c=d.
  EXPECT_EQ(reading.cookies, (Strings{"n=v .a.com/ unspecified 1740738030.00",
                                      "m=w x b.com/p hostOnly secure httpOnly unspecified session",
                                      "k= .c.com/ unspecified session",
                                      "a=b=c=d d.com/ hostOnly unspecified 1.50"}));
  EXPECT_EQ(reading.problems,
            (Strings{"line 8 is neither a cookie nor a comment, skipped",
                     "line 9 is neither a cookie nor a comment, skipped",
                     "line 10 is neither a cookie nor a comment, skipped",
                     "line 11 is neither a cookie nor a comment, skipped",
                     "line 12 is neither a cookie nor a comment, skipped"}));
}

// Unlike the header reader, an https site does not make these cookies secure, and a leading dot on
// the site is dropped. A Domain attribute keeps its case, gains a dot and clears hostOnly. An
// empty Domain, an unknown SameSite, a Path not starting with "/" and a Max-Age that is not a
// number are all ignored. An impossible date such as 31 Feb leaves the cookie a session cookie.
TEST(SetCookieReader, ReadsAttributesAsBrowsersDo) {
  const struct {
    std::u16string_view line, site;
    std::string cookie;
  } cases[] = {
      {u"Set-Cookie: a=1", u"https://example.com/", "a=1 example.com/ hostOnly unspecified session"},
      {u"a=1", u"example.com", "a=1 example.com/ hostOnly unspecified session"},
      {u"a=1", u".example.com", "a=1 example.com/ hostOnly unspecified session"},
      // Default path: the URL's path up to its last "/".
      {u"a=1", u"https://example.com/docs/page", "a=1 example.com/docs hostOnly unspecified session"},
      {u"a=1; Path=rel", u"https://example.com/docs/page",
       "a=1 example.com/docs hostOnly unspecified session"},
      {u"a=1; path=/x; DOMAIN=.Example.com; secure; httponly; samesite=strict",
       u"https://example.com/", "a=1 .Example.com/x secure httpOnly strict session"},
      {u"a = 1 ; Domain=example.com; SameSite=None; Secure", u"",
       "a=1 .example.com/ secure no_restriction session"},
      {u"a=1; SameSite=bogus; Domain=", u"h", "a=1 h/ hostOnly unspecified session"},
      // Max-Age counts from the whole second of now and wins over Expires.
      {u"a=1; Max-Age=3600; Expires=Wed, 21 Oct 2015 07:28:00 GMT", u"h",
       "a=1 h/ hostOnly unspecified 1709205630.00"},
      {u"a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT", u"h", "a=1 h/ hostOnly unspecified 1445412480.00"},
      {u"a=1; expires=Thursday, 21-Oct-15 07:28:00 GMT", u"h", "a=1 h/ hostOnly unspecified 1445412480.00"},
      {u"a=1; Expires=31 Feb 2015 07:28:00", u"h", "a=1 h/ hostOnly unspecified session"},
      {u"a=1; Max-Age=0", u"h", "a=1 h/ hostOnly unspecified 1.00"},
      {u"a=1; Max-Age=soon", u"h", "a=1 h/ hostOnly unspecified session"},
      {u"a=; Secure", u"h", "a= h/ hostOnly secure unspecified session"},
  };
  // Each single line must give exactly one cookie and report nothing.
  for (const auto& c : cases) {
    const Reading reading = Read(InputFormat::setCookie, c.line, c.site);
    EXPECT_EQ(reading.cookies, Strings{c.cookie}) << Printable(c.line);
    EXPECT_TRUE(reading.problems.empty()) << Printable(c.line);
  }
  const Reading reading = Read(InputFormat::setCookie, u"a=1\n\nSet-Cookie: novalue\n=1\nb=2", u"h");
  EXPECT_EQ(reading.cookies.size(), 2u);
  EXPECT_EQ(reading.problems, (Strings{"line 3 is neither a cookie nor a comment, skipped",
                                       "line 4 is neither a cookie nor a comment, skipped"}));
}

// In the extension shape, a missing path becomes "/" and a missing value becomes empty. hostOnly
// decides the leading dot: ".c.com" with hostOnly true becomes "c.com", and "d.com" with hostOnly
// false becomes ".d.com". Without an expirationDate the cookie is a session cookie, and with one,
// such as 5, it is not, even with no session member.
TEST(JsonReader, ReadsExtensionExportsAndPlaywrightStates) {
  const Reading exported = Read(
      InputFormat::json,
      uR"([{"domain":".a.com","expirationDate":1740738030.25,"hostOnly":false,"httpOnly":true,
            "name":"n","path":"/p","sameSite":"lax","secure":true,"session":false,"value":"v","storeId":"0"},
           {"domain":"b.com","hostOnly":true,"name":"m","value":"w","session":true,"sameSite":"no_restriction"},
           {"domain":".c.com","hostOnly":true,"name":"k","value":"x","expirationDate":5},
           {"domain":"d.com","hostOnly":false,"name":"j","sameSite":"weird"},
           {"name":"no domain"}, 7])");
  EXPECT_EQ(exported.cookies,
            (Strings{"n=v .a.com/p secure httpOnly lax 1740738030.25",
                     "m=w b.com/ hostOnly no_restriction session", "k=x c.com/ hostOnly unspecified 5.00",
                     "j= .d.com/ unspecified session"}));
  // Elements are counted from 1: the fifth lacks a domain and the sixth is the number 7, which is
  // not an object.
  EXPECT_EQ(exported.problems, (Strings{"element 5 is not a cookie (no name or no domain), skipped",
                                        "element 6 is not a cookie (no name or no domain), skipped"}));

  // In the state shape the cookies sit under "cookies" and there is no hostOnly member. A domain
  // without a leading dot reads as host-only, expires -1 means session, and the capitalised
  // SameSite names map to the lower-case ones.
  const Reading playwright = Read(
      InputFormat::json,
      uR"({"cookies":[{"name":"a","value":"1","domain":"x.com","path":"/","expires":-1,"httpOnly":false,"secure":true,"sameSite":"None"},
                      {"name":"b","value":"2","domain":".x.com","path":"/","expires":1740738030,"httpOnly":true,"secure":false,"sameSite":"Strict"}],
          "origins":[]})");
  EXPECT_EQ(playwright.cookies, (Strings{"a=1 x.com/ hostOnly secure no_restriction session",
                                         "b=2 .x.com/ httpOnly strict 1740738030.00"}));

  // A complete first element does not save a truncated array: the whole input is rejected.
  EXPECT_TRUE(Read(InputFormat::json, u"[{\"name\":\"n\",\"domain\":\"d\"}").rejected);
  EXPECT_TRUE(Read(InputFormat::json, u"cookies").rejected);
}

// Netscape is chosen by its header line, which may follow blanks and may use the shorter "# HTTP
// Cookie File". It is also chosen by any comment followed by a seven-field tab line, or by a
// #HttpOnly_ line. Text starting with "[" or "{" after blanks is jsonOrList, and Set-Cookie lines
// are matched in any case. Everything else is header, empty text included.
TEST(DetectFormat, ChoosesByContent) {
  const struct {
    std::u16string_view text;
    InputFormat format;
  } cases[] = {
      {u"# Netscape HTTP Cookie File\n", InputFormat::netscape},
      {u"  # HTTP Cookie File\r\n.a\tTRUE\t/\tFALSE\t0\tn\tv", InputFormat::netscape},
      {u"# exported\n.a\tTRUE\t/\tFALSE\t0\tn\tv", InputFormat::netscape},
      {u"#HttpOnly_.a\tTRUE\t/\tFALSE\t0\tn\tv", InputFormat::netscape},
      {u" [{\"domain\":\"d\"}]", InputFormat::jsonOrList},
      {u"{\"cookies\":[]}", InputFormat::jsonOrList},
      {u"set-cookie: a=1\nSet-Cookie: b=2", InputFormat::setCookie},
      {u"a=1; b=2", InputFormat::header},
      {u"Cookie: a=1\tb", InputFormat::header},
      {u"", InputFormat::header},
  };
  // Each case's text is streamed with a failure to name it.
  for (const auto& c : cases) EXPECT_EQ(DetectFormat(c.text), c.format) << Printable(c.text);
}

// An element keyed "Domain" with a capital D follows the list rules. Its numeric value becomes
// text, and it is no_restriction with the fixed expiry, not host-only, with the domain kept
// without a dot. The element keyed "domain" is read as an extension export instead.
TEST(DetectFormat, JsonElementsWithDomainFollowTheListRules) {
  const Reading reading = Read(
      InputFormat::jsonOrList,
      uR"([{"Domain":"a.com","name":"n","value":5,"secure":true},{"domain":"b.com","name":"m","value":"w"}])");
  EXPECT_EQ(reading.cookies, (Strings{"n=5 a.com/ no_restriction 1740738030.00",
                                      "m=w b.com/ hostOnly unspecified session"}));
}

// plain shows that a Cookie's path defaults to "/", and hostOnly, which never sets session, is
// written as a session cookie. semicolon and tab each carry one character that some format cannot
// hold.
TEST(Writers, WriteEachFormatAndLeaveOutWhatItCannotCarry) {
  Cookie plain;
  plain.name = u"n";
  plain.value = u"v/é";
  plain.domain = u".a.com";
  plain.session = false;
  plain.expiry = 1740738030.75;
  plain.sameSite = SameSite::lax;
  Cookie hostOnly;
  hostOnly.name = u"m";
  hostOnly.value = u"w";
  hostOnly.domain = u"b.com";
  hostOnly.hostOnly = true;
  hostOnly.path = u"/p";
  hostOnly.secure = true;
  hostOnly.httpOnly = true;
  hostOnly.sameSite = SameSite::noRestriction;
  Cookie semicolon = plain;
  semicolon.name = u"s";
  semicolon.value = u"a;b";
  Cookie tab = plain;
  tab.name = u"t";
  tab.path = u"/a\tb";
  const std::vector<Cookie> cookies = {plain, hostOnly, semicolon, tab};

  // In netscape output a session cookie gets expiry 0 and the fraction .75 is cut off. A host-only
  // domain gets FALSE, httpOnly becomes the #HttpOnly_ prefix, and ";" and "é" pass unchanged.
  const Writing netscape = Write(OutputFormat::netscape, cookies);
  EXPECT_EQ(netscape.text,
            "# Netscape HTTP Cookie File<000A>"
            ".a.com<0009>TRUE<0009>/<0009>FALSE<0009>1740738030<0009>n<0009>v/<00E9><000A>"
            "#HttpOnly_b.com<0009>FALSE<0009>/p<0009>TRUE<0009>0<0009>m<0009>w<000A>"
            ".a.com<0009>TRUE<0009>/<0009>FALSE<0009>1740738030<0009>s<0009>a;b<000A>");
  EXPECT_EQ(netscape.problems,
            Strings{"cookie \"t\" left out: a TAB or line break cannot be written to cookies.txt"});

  // A host-only domain is written without a dot prefix, so a domain starting with "#" would begin
  // the line and be read back as a comment.
  Cookie hashDomain = hostOnly;
  hashDomain.domain = u"#HttpOnly_b.com";
  EXPECT_EQ(Write(OutputFormat::netscape, {hashDomain}).problems,
            Strings{"cookie \"m\" left out: a domain starting with \"#\" reads as a comment in cookies.txt"});

  // Expiries up to the edge of 64 bits are written as they are, and only
  // those beyond it are held to the edge.
  const struct {
    double expiry;
    const char* text;
  } edges[] = {{9223004555241959424.0, "9223004555241959424"},
               {0x1p63, "9223372036854775807"},
               {1e300, "9223372036854775807"},
               {-0x1p63, "-9223372036854775808"},
               {-1e300, "-9223372036854775808"}};
  for (const auto& edge : edges) {
    Cookie far = plain;
    far.expiry = edge.expiry;
    // The expiry is bracketed by tabs so that the match is the whole field, not digits inside
    // another field.
    const std::string field = std::string("<0009>") + edge.text + "<0009>";
    EXPECT_NE(Write(OutputFormat::netscape, {far}).text.find(field), std::string::npos) << edge.text;
  }

  const Writing header = Write(OutputFormat::header, cookies);
  // The header output carries only name=value pairs joined by "; ". That is why t, whose tab is in
  // the path, is still written, while s, with ";" in its value, is left out.
  EXPECT_EQ(header.text, "n=v/<00E9>; m=w; t=v/<00E9>");
  EXPECT_EQ(header.problems, Strings{"cookie \"s\" left out: a \";\" or line break, or an \"=\" in "
                                     "the name, cannot be written to a Cookie header"});

  const Writing json = Write(OutputFormat::json, {plain, hostOnly});
  EXPECT_EQ(json.text,
            R"([{"hostOnly":false,"secure":false,"httpOnly":false,"domain":".a.com","session":false,"expirationDate":1740738030.75,"value":"v\/\u00e9","path":"\/","name":"n","sameSite":"lax"},)"
            R"({"hostOnly":true,"secure":true,"httpOnly":true,"domain":"b.com","session":true,"value":"w","path":"\/p","name":"m","sameSite":"no_restriction"}])");

  const Writing playwright = Write(OutputFormat::playwright, {plain, hostOnly});
  // Playwright output drops hostOnly and session, writes -1 for a session expiry, capitalises
  // SameSite and always closes with an empty "origins" list.
  EXPECT_EQ(playwright.text,
            R"({"cookies":[{"secure":false,"httpOnly":false,"domain":".a.com","value":"v\/\u00e9","expires":1740738030.75,"path":"\/","name":"n","sameSite":"Lax"},)"
            R"({"secure":true,"httpOnly":true,"domain":"b.com","value":"w","expires":-1,"path":"\/p","name":"m","sameSite":"None"}],"origins":[]})");

  EXPECT_EQ(Write(OutputFormat::json, {}).text, "[]");
  EXPECT_EQ(Write(OutputFormat::playwright, {}).text, R"({"cookies":[],"origins":[]})");
  EXPECT_EQ(Write(OutputFormat::netscape, {}).text, "# Netscape HTTP Cookie File<000A>");
}

// Converted also checks that no problem was reported, so each round trip proves both that nothing
// was left out and that the text came back byte for byte.
TEST(RoundTrips, KeepWhatBothFormatsCarry) {
  const std::u16string netscape =
      u"# Netscape HTTP Cookie File\n"
      u".a.com\tTRUE\t/\tFALSE\t1740738030\tn\tv\n"
      u"#HttpOnly_b.com\tFALSE\t/p\tTRUE\t0\tm\tw=x y\n";
  EXPECT_EQ(Converted(InputFormat::json, OutputFormat::netscape,
                      Converted(InputFormat::netscape, OutputFormat::json, netscape)),
            netscape);

  // This text is already in the json writer's member order and uses only what netscape carries,
  // with sameSite unspecified, so the round trip can reproduce it exactly.
  const std::u16string json =
      uR"([{"hostOnly":false,"secure":true,"httpOnly":false,"domain":".a.com","session":false,"expirationDate":1740738030,"value":"v","path":"\/","name":"n","sameSite":"unspecified"},)"
      uR"({"hostOnly":true,"secure":false,"httpOnly":true,"domain":"b.com","session":true,"value":"","path":"\/p","name":"m","sameSite":"unspecified"}])";
  EXPECT_EQ(Converted(InputFormat::netscape, OutputFormat::json,
                      Converted(InputFormat::json, OutputFormat::netscape, json)),
            json);

  // Quotes and empty values pass through unchanged, and b=x=y splits at its first "=", so it comes
  // back as written.
  const std::u16string header = u"a=1; b=x=y; c=\"q\"; d=";
  EXPECT_EQ(Converted(InputFormat::header, OutputFormat::header, header), header);
}

namespace {

// The list rules applied to one read of the whole text: the oracle for the
// list reader, which reads in pieces.
Strings WholeListReading(const std::u16string& text) {
  // A single object is wrapped into a one-element array, and anything that does not then read as
  // an array is marked rejected, as the test maps a rejected reading.
  IJsonObject list = JsonFromText(text);
  if (list && list->IsType(stObject)) list = JsonArrayOf(list);
  if (!list || !list->IsType(stArray)) return {"rejected"};
  Strings cookies;
  for (int32_t i = 0; i < list->AsArray()->Length(); ++i) {
    const IJsonObject element = list->AsArray()->GetO(i);
    const IJsonObject domain = element->GetO(u"Domain"), name = element->GetO(u"name"),
                      value = element->GetO(u"value"), path = element->GetO(u"Path");
    // Only the exact keys "Domain" and "Path" count, and an element missing a domain, name or
    // value is skipped without a problem.
    if (!domain || !name || !value) continue;
    Cookie cookie;
    cookie.domain = domain->AsString();
    cookie.name = name->AsString();
    cookie.value = value->AsString();
    cookie.path = path ? path->AsString() : u"/";
    // These fixed attributes are what the list reader gives every cookie: no_restriction, not
    // host-only, and not a session cookie, expiring at the clock's expiry.
    cookie.sameSite = SameSite::noRestriction;
    cookie.session = false;
    cookie.expiry = 1740738030;
    cookies.push_back(Described(cookie));
  }
  return cookies;
}

}  // namespace

// Elements of every kind, many times over, so that the pieces of 64 Ki
// characters end inside each kind of token at one shift or another.
TEST(ListReader, ReadsInPiecesAsOneReadOfTheWholeText) {
  // The kinds cover quoted and bare numbers, bare words, single quotes, both comment styles,
  // escapes, non-object elements, nesting, and a bare word running into another.
  const std::u16string kinds[] = {
      uR"({"Domain":"d","name":"n","value":12345.678})",
      uR"({Domain: bare word , name:'single', value: other bare, Path:"/p"})",
      uR"(/* a comment */ {"Domain":"x","name":"a\u0041\"","value":null} // line comment
)",
      uR"("a string element")",
      uR"(-123.5e3)",
      uR"([1,[2,{"Domain":"in","name":"a","value":"b"}]])",
      uR"({"Domain":"d","name":"n","value":{"k":[1,2,{"z":"w"}]},"x":true})",
      uR"(    truex  )",
  };
  const std::u16string endings[] = {u"]", u"] then {more}", u"", u",{\"Domain\":\"\\u12x4\"}]",
                                    u",{\"Domain\":\"d\",\"name\":\"n\",\"value\":\"v\"}"};
  // The shifts 0, 7, 14, 21, 28 and 35 move every token's offset, so piece boundaries fall inside
  // different tokens on each pass.
  for (size_t shift = 0; shift < 40; shift += 7)
    for (const std::u16string& ending : endings) {
      std::u16string text = std::u16string(shift, u' ') + u"[";
      // The 5000 elements cycle through the eight kinds, i % 8, which makes the text much longer
      // than one 64 Ki piece.
      for (size_t i = 0; i < 5000; ++i) text += (i ? u"," : u"") + kinds[i % std::size(kinds)];
      text += ending;
      const Reading reading = Read(InputFormat::list, text);
      // ASSERT stops at the first mismatch, so one difference does not repeat across every shift
      // and ending. A rejected reading is mapped to the oracle's own marker.
      ASSERT_EQ(reading.rejected ? Strings{"rejected"} : reading.cookies, WholeListReading(text))
          << "shift " << shift << ", ending " << Printable(ending);
    }
}

// DetectInput returns a format together with a notCookies note. The note is empty exactly when the
// input looks cookie-shaped, and text with no cookie shape still gets the header format.
TEST(DetectInput, KnowsWhatItSeesAndSaysWhatItIsWhenNothingIsCookieShaped) {
  const struct {
    std::u16string_view text;
    InputFormat format;
    bool cookieShaped;
  } cases[] = {
      // curl -D: a status line, header lines, Set-Cookie among them (HTTP/2 in lower case).
      {u"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: a=1; Path=/\r\n\r\n", InputFormat::setCookie, true},
      {u"HTTP/2 302\nlocation: /x?a=b\nset-cookie: a=1\n", InputFormat::setCookie, true},
      // A browser's "Copy request headers", HTTP/1.1 and HTTP/2.
      {u"GET / HTTP/1.1\nHost: a.test\nUser-Agent: M/5.0 (X; a=b)\nCookie: a=1; b=2\n", InputFormat::header, true},
      {u":authority: a.test\n:method: GET\ncookie: a=1\n", InputFormat::header, true},
      {u"sid=abc\ntheme=dark\n", InputFormat::header, true},
      {u"#LWP-Cookies-2.0\nSet-Cookie3: a=\"1\"; domain=\"a.test\"", InputFormat::lwp, true},
      {u"Set-Cookie3: a=\"1\"; domain=\"a.test\"", InputFormat::lwp, true},
      {u"{ \"log\": {\"entries\": []}}", InputFormat::har, true},
      {u"Name\tValue\tDomain\tPath\tExpires / Max-Age\tSize\nsid\tabc\t.a.test\t/\tSession\t6", InputFormat::devtools, true},
      {u"sid\tabc\ta.test\t/\t2030-01-01T00:00:00.000Z\t6\t\u2713\t\u2713\tLax\t\t\tMedium", InputFormat::devtools, true},
      {u"sid,abc,a.test,/,Session,6,,,,,,Medium", InputFormat::devtools, true},
      {u"{\"sid\":\"abc\"}", InputFormat::jsonOrList, true},  // the json reader names its members
      // Nothing cookie-shaped: prose, a comment, headers without cookies, nothing at all.
      {u"hello world", InputFormat::header, false},
      {u"# a=1 in a comment", InputFormat::header, false},
      {u"HTTP/1.1 200 OK\nContent-Type: text/html\n", InputFormat::header, false},
      {u" \r\n ", InputFormat::header, false},
  };
  // Format and cookie shape are checked separately, so a right format with a wrong note still
  // fails.
  for (const auto& c : cases) {
    const Detection detection = DetectInput(c.text);
    EXPECT_EQ(detection.format, c.format) << Printable(c.text);
    EXPECT_EQ(detection.notCookies.empty(), c.cookieShaped) << Printable(c.text);
  }
}

// Each line becomes its own cookie. In a request, only the Cookie line is taken: the request line,
// a User-Agent holding "a=b" and a "#" comment are passed over.
TEST(HeaderReader, ByLineTakesEachLineAndOnlyTheCookieLinesOfARequest) {
  RecordedProblems problems;
  const auto read = [&](std::u16string_view text, std::u16string_view site) {
    HeaderReader reader(text, site, kClock, /*byLine=*/true);
    Strings cookies;
    for (Cookie cookie; reader.Next(cookie);) cookies.push_back(Described(cookie));
    return cookies;
  };
  // CRLF line ends are accepted, and each bare pair becomes a domain cookie on ".x.test".
  EXPECT_EQ(read(u"sid=abc\r\ntheme=dark", u"x.test"),
            (Strings{"sid=abc .x.test/ unspecified 1740738030.00", "theme=dark .x.test/ unspecified 1740738030.00"}));
  EXPECT_EQ(read(u"GET /p HTTP/1.1\nUser-Agent: M/5.0 (X; a=b)\nCookie: a=1; b=2\n# c=3", u"x.test"),
            (Strings{"a=1 .x.test/ unspecified 1740738030.00", "b=2 .x.test/ unspecified 1740738030.00"}));
  // An IPv6 address is a host: its cookies are host-only on the address, as curl writes it.
  EXPECT_EQ(read(u"a=1", u"http://[::1]/"), (Strings{"a=1 ::1/ hostOnly unspecified 1740738030.00"}));
}

// The status lines, a Location holding "a=b", the blank line and a second response are all passed
// over without a problem. Max-Age=60 gives 1709202030 + 60 = 1709202090, and the site path "/p"
// leaves the default path "/".
TEST(SetCookieReader, PassesOverTheOtherLinesOfAResponse) {
  const Reading reading = Read(InputFormat::setCookie,
                               u"HTTP/1.1 302 Found\r\nLocation: /x?a=b\r\nSet-Cookie: a=1; Max-Age=60\r\n"
                               u"set-cookie: b=2\r\n\r\nHTTP/1.1 200 OK\r\nSet-Cookie: c=3\r\n",
                               u"https://h.test/p");
  EXPECT_EQ(reading.cookies, (Strings{"a=1 h.test/ hostOnly unspecified 1709202090.00",
                                      "b=2 h.test/ hostOnly unspecified session",
                                      "c=3 h.test/ hostOnly unspecified session"}));
  EXPECT_EQ(reading.problems, Strings{});
}

// A port, a user and a password are removed, while the path, query and fragment stay. An IPv6
// address keeps its brackets, and a non-ASCII host passes unchanged. A blank is refused in the
// host but allowed after the first "/". An unclosed bracket, a non-address in brackets, an empty
// host and ";" are refused, shown as std::nullopt.
TEST(CheckedSite, TakesHostsAndUrlsWithoutPortOrUserAndRefusesWhatNoHostCanBe) {
  const struct {
    std::u16string_view site;
    std::optional<std::u16string> checked;
  } cases[] = {
      {u"localhost:8080", u"localhost"},
      {u"https://user:pw@example.com:8443/a?b#c", u"https://example.com/a?b#c"},
      {u"[::1]:8080", u"[::1]"},
      {u"http://[2001:db8::1]/x", u"http://[2001:db8::1]/x"},
      {u"例子.测试", u"例子.测试"},
      {u"not a site", std::nullopt},
      {u"a/b c", u"a/b c"},  // what follows the host is the URL's path
      {u"http://[::1", std::nullopt},
      {u"http://[x]/", std::nullopt},
      {u":8080", std::nullopt},
      {u"a;b", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckedSite(c.site), c.checked) << Printable(c.site);
}

// Max-Age counts from lastAccessed, not from the clock: 1740738030 + 60 = 1740738090. "Infinity"
// and 1e400 are held to 253402300799 and reported. The "raw" keys take their domain and path from
// a URL-like Host, with "Send for raw" meaning secure. Expiries may be numbers, numeric strings,
// ISO dates or HTTP dates. "key" stands in for "name".
TEST(JsonReader, ReadsTheShapesCookieToolsWrite) {
  const Reading reading = Read(InputFormat::json, uR"([
      {"name":"sel","value":"1","domain":".a.test","path":"/","expiry":1740738030,"httpOnly":true,"secure":true,"sameSite":"Lax"},
      {"name":"pup","value":"2","domain":"a.test","path":"/","expires":-1,"size":4,"session":true,"sameSite":"Strict"},
      {"key":"tough","value":"3","domain":"a.test","path":"/","expires":"2025-02-28T10:20:30.000Z","hostOnly":true},
      {"key":"age","value":"4","domain":"a.test","path":"/","maxAge":60,"lastAccessed":"2025-02-28T10:20:30.000Z","hostOnly":false},
      {"key":"ever","value":"5","domain":"a.test","maxAge":"Infinity","lastAccessed":"2025-02-28T10:20:30.000Z"},
      {"Name raw":"cqm","Content raw":"6","Host raw":"https://.a.test/","Path raw":"/p","Expires raw":"1740738030",
       "Send for raw":"true","HTTP only raw":"false","SameSite raw":"no_restriction","This domain only raw":"false"},
      {"name":"text","domain":"a.test","expirationDate":"1740738030.5"},
      {"name":"http","domain":"a.test","expirationDate":"Fri, 28 Feb 2025 10:20:30 GMT"},
      {"name":"far","domain":"a.test","expires":1e400},
      {"name":"nan","domain":"a.test","expires":NaN},
      {"name":"odd","domain":"a.test","expires":true},
      {"sid":"abc","theme":"dark"}])");
  EXPECT_EQ(reading.cookies,
            (Strings{"sel=1 .a.test/ secure httpOnly lax 1740738030.00", "pup=2 a.test/ hostOnly strict session",
                     "tough=3 a.test/ hostOnly unspecified 1740738030.00",
                     "age=4 .a.test/ unspecified 1740738090.00",
                     "ever=5 a.test/ hostOnly unspecified 253402300799.00",
                     "cqm=6 .a.test/p secure no_restriction 1740738030.00",
                     "text= a.test/ hostOnly unspecified 1740738030.50",
                     "http= a.test/ hostOnly unspecified 1740738030.00",
                     "far= a.test/ hostOnly unspecified 253402300799.00"}));
  // Cookies whose expiry is NaN or true are left out entirely. An object with no cookie keys is
  // reported with its member names.
  EXPECT_EQ(reading.problems,
            (Strings{"element 5 (cookie \"ever\") expires later than every output can carry, or at a number out of "
                     "range: written as 9999-12-31 23:59:59Z",
                     "element 9 (cookie \"far\") expires later than every output can carry, or at a number out of "
                     "range: written as 9999-12-31 23:59:59Z",
                     "element 10 (cookie \"nan\") has an expiry that is neither a number nor a date, left out",
                     "element 11 (cookie \"odd\") has an expiry that is neither a number nor a date, left out",
                     "element 12 is not a cookie (its members: sid, theme), skipped"}));
}

TEST(LwpReader, ReadsWhatLwpCookieJarSaves) {
  const Reading reading = Read(
      InputFormat::lwp,
      u"#LWP-Cookies-2.0\n"
      u"Set-Cookie3: sid=abc; path=\"/\"; domain=\".a.test\"; path_spec; secure; expires=\"2025-02-28 10:20:30Z\"; "
      u"HttpOnly=None; version=0\n"
      u"Set-Cookie3: q=\"a \\\"b\\\"; c,d\"; path=\"/p\"; domain=a.test; discard; version=0\n"
      u"Set-Cookie3: broken=\"no end\n"
      u"Set-Cookie3: nodomain=1; path=\"/\"\n");
  EXPECT_EQ(reading.cookies, (Strings{"sid=abc .a.test/ secure httpOnly unspecified 1740738030.00",
                                      "q=a \"b\"; c,d a.test/p hostOnly unspecified session"}));
  EXPECT_EQ(reading.problems, (Strings{"line 4 is neither a cookie nor a comment, skipped",
                                       "line 5 is neither a cookie nor a comment, skipped"}));
}

TEST(DevToolsReader, ReadsTheCookieTableAsItIsCopied) {
  const Reading reading = Read(
      InputFormat::devtools,
      u"Name\tValue\tDomain\tPath\tExpires / Max-Age\tSize\tHttpOnly\tSecure\tSameSite\tPartition Key Site\tCross Site\tPriority\n"
      u"sid\tabc\t.a.test\t/\t2025-02-28T10:20:30.000Z\t6\t\u2713\t\u2713\tLax\t\t\tMedium\n"
      u"theme\tdark\ta.test\t/p\tSession\t9\t\t\t\t\t\tMedium\n"
      u"bad\tx\ta.test\t/\tsoon\t4\n");
  EXPECT_EQ(reading.cookies, (Strings{"sid=abc .a.test/ secure httpOnly lax 1740738030.00",
                                      "theme=dark a.test/p hostOnly unspecified session"}));
  EXPECT_EQ(reading.problems, Strings{"line 4 is neither a cookie nor a comment, skipped"});
  EXPECT_EQ(Read(InputFormat::devtools, u"a,1,.a.test,/,Session,2,true,,None").cookies,
            Strings{"a=1 .a.test/ httpOnly no_restriction session"});
}

// The reading is the jar after replaying every entry. "old", sent in both requests and never set,
// comes out once as host-only on the URL's host. sid=1 at the default path /app is replaced by
// sid=2, whose Max-Age counts from the second entry's start: 1740738090 + 60 = 1740738150. "gone"
// is removed by Max-Age=0.
TEST(HarReader, HoldsWhatTheBrowserHeldAtTheEnd) {
  const Reading reading = Read(InputFormat::har, uR"({"log":{"entries":[
      {"startedDateTime":"2025-02-28T10:20:30.000Z",
       "request":{"url":"https://a.test/app/page","cookies":[{"name":"old","value":"o"}]},
       "response":{"headers":[{"name":"Set-Cookie","value":"sid=1; Max-Age=60\ngone=x; Max-Age=60"},
                              {"name":"content-type","value":"text/html"}]}},
      {"startedDateTime":"2025-02-28T10:21:30.000Z",
       "request":{"url":"https://a.test/app/next","cookies":[{"name":"sid","value":"1"},{"name":"old","value":"o"}]},
       "response":{"headers":[{"name":"set-cookie","value":"sid=2; Path=/app; Max-Age=60"},
                              {"name":"set-cookie","value":"gone=; Max-Age=0"}]}}]}})");
  EXPECT_EQ(reading.cookies, (Strings{"old=o a.test/ hostOnly unspecified session",
                                      "sid=2 a.test/app hostOnly unspecified 1740738150.00"}));
  // A log with no entries is rejected rather than read as an empty jar.
  EXPECT_TRUE(Read(InputFormat::har, u"{\"log\":{}}").rejected);
}

TEST(Writers, RefuseControlCharactersAndWhatTheNextProgramRefuses) {
  Cookie plain;
  plain.name = u"n";
  plain.value = u"v";
  plain.domain = u".a.test";
  plain.secure = true;
  Cookie control = plain;
  control.value = u"a\x01b";
  Cookie nul = plain;
  nul.name = std::u16string(u"n\0m", 3);
  // The format's number is streamed with a failure to tell which writer disagreed.
  for (const OutputFormat format :
       {OutputFormat::json, OutputFormat::netscape, OutputFormat::header, OutputFormat::playwright, OutputFormat::lwp}) {
    const Writing writing = Write(format, {control, nul});
    EXPECT_EQ(writing.problems,
              (Strings{"cookie \"n\" left out: a control character in its name or value, which browsers refuse",
                       "cookie \"n\\u0000m\" left out: a control character in its name or value, which browsers refuse"}))
        << static_cast<int>(format);
  }

  Cookie noneInsecure = plain;
  noneInsecure.secure = false;
  noneInsecure.sameSite = SameSite::noRestriction;
  Cookie secureName = plain;
  secureName.name = u"__Secure-a";
  secureName.secure = false;
  Cookie hostName = plain;
  hostName.name = u"__Host-a";
  Cookie big = plain;
  big.name = u"big";
  // Even counting one unit per character, 3 + 4094 = 4097 already exceeds 4096.
  big.value = std::u16string(4094, u'\u00e9') ;
  Cookie expired = plain;
  expired.name = u"old";
  expired.session = false;
  expired.expiry = 1709202029;  // a second before kClock's now
  Cookie noDomain = plain;
  noDomain.name = u"nowhere";
  noDomain.domain.clear();
  const Writing playwright = Write(OutputFormat::playwright, {noneInsecure, secureName, hostName, big, expired, noDomain});
  // Only noneInsecure survives, written with SameSite Lax and reported. __Host-a is left out
  // because ".a.test" is not host-only, even though it is secure.
  EXPECT_EQ(playwright.text,
            R"({"cookies":[{"secure":false,"httpOnly":false,"domain":".a.test","value":"v","expires":-1,"path":"\/","name":"n","sameSite":"Lax"}],"origins":[]})");
  EXPECT_EQ(playwright.problems,
            (Strings{"cookie \"n\" written with SameSite=Lax: SameSite=None needs Secure",
                     "cookie \"__Secure-a\" left out: a __Secure- cookie must be Secure",
                     "cookie \"__Host-a\" left out: a __Host- cookie must be Secure, host-only and on the path \"/\"",
                     "cookie \"big\" left out: its name and value are longer than 4096 bytes",
                     "cookie \"old\" left out: it has expired", "cookie \"nowhere\" left out: it has no domain"}));
  // The netscape writer refuses an empty domain with the same message.
  EXPECT_EQ(Write(OutputFormat::netscape, {noDomain}).problems,
            Strings{"cookie \"nowhere\" left out: it has no domain"});
}

// The writer quotes every value and domain, escapes quotes and backslashes, always adds path_spec,
// writes httpOnly as HTTPOnly="" and a session cookie as discard. That is why this text reads back
// and writes out unchanged.
TEST(LwpWriter, WritesWhatLwpCookieJarLoadsAndReadsBack) {
  const std::u16string lwp =
      u"#LWP-Cookies-2.0\n"
      u"Set-Cookie3: sid=\"abc\"; path=\"/\"; domain=\".a.test\"; path_spec; secure; expires=\"2025-02-28 10:20:30Z\"; "
      u"HTTPOnly=\"\"; version=0\n"
      u"Set-Cookie3: q=\"a \\\"b\\\\\\\"; c,d\"; path=\"/p\"; domain=\"a.test\"; path_spec; discard; version=0\n";
  EXPECT_EQ(Converted(InputFormat::lwp, OutputFormat::lwp, lwp), lwp);
  Cookie spaced;
  spaced.name = u"a b";
  spaced.domain = u"a.test";
  // A blank in the name is refused, together with an empty name, "=", ";", "," and quotes, as the
  // message lists.
  EXPECT_EQ(Write(OutputFormat::lwp, {spaced}).problems,
            Strings{"cookie \"a b\" left out: an empty name, or a blank, \"=\", \";\", \",\" or quote in the name, "
                    "cannot be written to an LWP file"});
}
