// Trimming, splitting of cookie text, the site's domain and the expiry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "converter_support.h"
#include "cookieheader.h"
#include "text/expiry.h"
#include "text/text.h"

// Only code units 0 through 0x20 count as blanks, NUL included, so the case with NULs needs an
// explicit length of five. U+00A0, U+3000 and 0x21 are kept.
TEST(Trim, RemovesOnlyU0000ToU0020AtEitherEnd) {
  const struct {
    std::u16string_view text, expected;
  } cases[] = {
      {u"", u""},
      {u" \t\r\n", u""},
      {u"  a b ", u"a b"},
      {std::u16string_view(u"\0\x1f" u"x\x01\0", 5), u"x"},
      {u"\u00a0x\u3000", u"\u00a0x\u3000"},  // no-break and ideographic spaces stay
      {u"\x21x", u"\x21x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Trim(c.text), c.expected) << Printable(c.text);
}

// Splitting is on ";" alone with no trimming, so n separators give n + 1 items. A quote opens a
// quoted item only as the item's first character. A doubled quote inside it yields one quote, and
// text after the closing quote starts the next item.
TEST(SplitCookieItems, FollowsTheDelimiterAndQuoteRules) {
  using Items = std::vector<TJsonString>;
  const struct {
    std::u16string_view text;
    Items expected;
  } cases[] = {
      {u"", {}},
      {u"a=1", {u"a=1"}},
      {u"a=1; b=2", {u"a=1", u" b=2"}},            // spaces are ordinary characters
      {u"a=1;b=2;", {u"a=1", u"b=2", u""}},        // a final ";" adds an empty item
      {u";;a=1", {u"", u"", u"a=1"}},
      {u";", {u"", u""}},
      {u"a\r\nb", {u"a\r\nb"}},
      {u"\"a=1\";b=2", {u"a=1", u"b=2"}},          // quotes enclose an item and are dropped
      {u"\"a;b\"", {u"a;b"}},                      // ";" inside quotes does not split
      {u"\"x=\"\"y\"\"\"", {u"x=\"y\""}},          // doubled quotes stand for one
      {u"\"a=1\"b=2;c", {u"a=1", u"b=2", u"c"}},   // after the closing quote a new item starts
      {u"\"a=1\"\"b", {u"a=1\"b"}},                // unterminated: runs to the end
      {u"\"a=1", {u"a=1"}},
      {u"\"\";x", {u"", u"x"}},
      {u"b=2; \"a=1\"", {u"b=2", u" \"a=1\""}},    // a quote is special only first
      {u"x=\"1\"", {u"x=\"1\""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCookieItems(c.text), c.expected) << Printable(c.text);
}

// A dot is added only when the text is non-empty and does not already start with one; extra
// leading dots are kept as they are.
TEST(SiteDomain, PutsADotInFrontUnlessEmptyOrDotted) {
  EXPECT_EQ(SiteDomain(u""), u"");
  EXPECT_EQ(SiteDomain(u"abc"), u".abc");
  EXPECT_EQ(SiteDomain(u".abc"), u".abc");
  EXPECT_EQ(SiteDomain(u"..abc"), u"..abc");
}

// From a URL the scheme, port, path and IPv6 brackets are dropped. Every leading dot is removed,
// even one inside the brackets.
TEST(HostOnlyDomain, IsTheHostWithoutLeadingDotsOrBrackets) {
  const struct {
    std::u16string_view site, domain;
  } cases[] = {
      {u"abc", u"abc"},
      {u"..abc", u"abc"},
      {u"https://shop.example.test:8443/x", u"shop.example.test"},
      {u"http://[::1]:8080/x", u"::1"},
      {u"http://[.::1]:8080/x", u"::1"},  // never a dot in front of a host-only domain
  };
  for (const auto& c : cases) EXPECT_EQ(HostOnlyDomain(c.site), c.domain) << Printable(c.site);
}

// The local fields are moved twelve months and then read as UTC seconds, with milliseconds
// dropped. For example, 1970-01-01 gives 1971-01-01, which is 365 × 86400 = 31536000. From
// 2023-03-01 the span is 366 days, because 2024-02-29 lies between.
TEST(Expiry, IsTwelveCalendarMonthsLaterCountedAsUtc) {
  const struct {
    LocalDateTime now;
    int64_t expected;
  } cases[] = {
      {kLeapDayMorning, 1740738030},                   // 2025-02-28 10:20:30
      {{2023, 12, 31, 23, 59, 59, 999}, 1735689599},   // 2024-12-31 23:59:59, ms dropped
      {{1970, 1, 1, 0, 0, 0, 0}, 31536000},            // 1971-01-01
      {{2024, 2, 28, 0, 0, 0, 0}, 1740700800},         // 2025-02-28
      {{2023, 3, 1, 12, 0, 0, 0}, 1709294400},         // 2024-03-01 12:00 (leap year between)
      {{1969, 6, 15, 0, 0, 0, 0}, 14256000},           // 1970-06-15
      {{1950, 1, 1, 0, 0, 0, 0}, -599616000},          // 1951-01-01
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpiryFor(c.now), c.expected) << c.now.year << "-" << c.now.month << "-" << c.now.day;
}

// A day past the target month's end becomes that month's last day, so 2024-01-31 plus one month is
// 2024-02-29. The time fields pass through unchanged, and negative counts step back across years.
TEST(Expiry, AddMonthsClampsTheDayToTheMonthsEnd) {
  const struct {
    LocalDateTime from;
    int months;
    LocalDateTime expected;
  } cases[] = {
      {{2024, 2, 29, 10, 20, 30, 789}, 12, {2025, 2, 28, 10, 20, 30, 789}},
      {{2024, 2, 29}, 48, {2028, 2, 29}},
      {{2024, 1, 31}, 1, {2024, 2, 29}},
      {{2023, 1, 31}, 1, {2023, 2, 28}},
      {{2024, 3, 31}, -1, {2024, 2, 29}},
      {{2024, 12, 15}, 1, {2025, 1, 15}},
      {{2024, 1, 15}, -1, {2023, 12, 15}},
      {{2100, 2, 28}, 0, {2100, 2, 28}},
  };
  for (const auto& c : cases) EXPECT_EQ(AddMonths(c.from, c.months), c.expected) << c.months;
}

TEST(Expiry, DoesNotDependOnTheTimeZone) {
  const char* previous = std::getenv("TZ");
  // The old TZ is copied because setenv may overwrite the string getenv returned; tzset makes the
  // C library read each newly set zone.
  const std::string saved = previous ? previous : "";
  int64_t expiries[2];
  const char* zones[2] = {"UTC", "Asia/Shanghai"};
  for (int i = 0; i < 2; ++i) {
    setenv("TZ", zones[i], 1);
    tzset();
    expiries[i] = ExpiryFor(kLeapDayMorning);
  }
  // TZ is restored, or unset if it was unset, before the checks, so later tests run in the
  // original zone.
  if (previous) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
  EXPECT_EQ(expiries[0], 1740738030);
  EXPECT_EQ(expiries[1], 1740738030);
}
