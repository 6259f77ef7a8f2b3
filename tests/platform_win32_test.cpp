// The Win32 platform layers: code pages through WideCharToMultiByte and
// MultiByteToWideChar with Windows' best fit, the system's ANSI code page
// (GetACP), and the local clock (GetLocalTime).
#include <gtest/gtest.h>
#include <windows.h>

#include <ctime>
#include <stdexcept>

#include "platform/ansicodepage.h"
#include "converter_support.h"
#include "converter/expiry.h"
#include "platform/localclock.h"

namespace {

struct RoundTripCase {
  int codePage;
  std::u16string_view text, expected;
};

void ExpectRoundTrips(std::initializer_list<RoundTripCase> cases) {
  for (const RoundTripCase& c : cases) {
    const auto codePage = OpenCodePage(c.codePage);
    const std::u16string once = codePage->Filter(c.text);
    EXPECT_EQ(Printable(once), Printable(c.expected)) << c.codePage << " " << Printable(c.text);
    EXPECT_EQ(codePage->Filter(once), once) << "a second round trip changes nothing more";
  }
}

}  // namespace

TEST(AnsiCodePage, RoundTripReplacesWhatTheCodePageLacks) {
  ExpectRoundTrips({
      {1252, u"", u""},
      {1252, u"caf\u00e9 \u00a0\u2013", u"caf\u00e9 \u00a0\u2013"},
      {1252, u"a\u4e2d\u6587b", u"a??b"},
      {1252, u"a\U0001F600b", u"a??b"},  // each UTF-16 half becomes "?"
      // Best fit: look-alikes and letters without their accents.
      {1252, u"\u03a9\u0100\u0101\u0141", u"OAaL"},
      {936, u"\u4e2d\u6587\u00e9\u3000", u"\u4e2d\u6587\u00e9\u3000"},
      {936, u"a\U0001F600b", u"a??b"},
      {936, u"\u0100", u"\u0101"},
      {936, u"\u0e01", u"?"},  // Thai
      {950, u"\u7e41\u9ad4", u"\u7e41\u9ad4"},
      {932, u"\u65e5\u672c\u8a9e\u30ab\u30ca", u"\u65e5\u672c\u8a9e\u30ab\u30ca"},
      {949, u"\ud55c\uad6d\uc5b4", u"\ud55c\uad6d\uc5b4"},
      {874, u"\u0e01", u"\u0e01"},
      {1251, u"\u041f\u0440\u0438\u0432\u0435\u0442\u4e2d", u"\u041f\u0440\u0438\u0432\u0435\u0442?"},
      {1250, u"\u0142\u00f3d\u017a", u"\u0142\u00f3d\u017a"},
      {1253, u"\u03b1\u03b2", u"\u03b1\u03b2"},
      {1254, u"\u011f\u0131", u"\u011f\u0131"},
      {1255, u"\u05e9\u05dc\u05d5\u05dd", u"\u05e9\u05dc\u05d5\u05dd"},
      {1256, u"\u0633\u0644\u0627\u0645", u"\u0633\u0644\u0627\u0645"},
      {1257, u"\u0101\u010d", u"\u0101\u010d"},
      {1258, u"\u0111\u01b0", u"\u0111\u01b0"},
      {kUtf8CodePage, u"\u4e2d\U0001F600\u0e01", u"\u4e2d\U0001F600\u0e01"},
      // A lone surrogate becomes the replacement character.
      {kUtf8CodePage, std::u16string_view(u"a\xd800" u"b", 3), u"a\ufffdb"},
  });
}

// The system's code page is the one Windows reports, converted as CP_ACP; the
// test script runs this under 1252 and 936, other code pages skip.
TEST(AnsiCodePage, SystemCodePageIsTheAnsiCodePageWithBestFit) {
  const int system = SystemAnsiCodePage();
  ASSERT_EQ(system, static_cast<int>(GetACP()));
  const RoundTripCase cases[] = {
      {1252, u"\u03a9", u"O"},
      {1252, u"\u0100", u"A"},
      {1252, u"\u4e2d", u"?"},
      {1252, u"\U0001F600", u"??"},
      {1252, u"caf\u00e9", u"caf\u00e9"},
      {936, u"\u4e2d", u"\u4e2d"},
      {936, u"\u0100", u"\u0101"},
      {936, u"\U0001F600", u"??"},
      {936, u"\u0e01", u"?"},
  };
  const auto codePage = OpenCodePage(system);
  int checked = 0;
  for (const RoundTripCase& c : cases) {
    if (c.codePage != system) continue;
    EXPECT_EQ(Printable(codePage->Filter(c.text)), Printable(c.expected)) << Printable(c.text);
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no cases for the ANSI code page " << system;
}

TEST(AnsiCodePage, UnknownNumberIsRefused) {
  // 0 to 3 are Windows' aliases for the ANSI, OEM, Mac and thread code pages.
  for (int number : {12345, -1, 0, 1, 3}) EXPECT_THROW(OpenCodePage(number), std::invalid_argument) << number;
}

TEST(LocalClock, ShowsTheWallClockOfTheTimeZone) {
  const int64_t before = std::time(nullptr);
  const LocalDateTime now = LocalClock().Now();
  const int64_t after = std::time(nullptr);

  // The reading back in UTC, through the system's own time-zone rules.
  const SYSTEMTIME local{static_cast<WORD>(now.year),   static_cast<WORD>(now.month), 0,
                         static_cast<WORD>(now.day),    static_cast<WORD>(now.hour),
                         static_cast<WORD>(now.minute), static_cast<WORD>(now.second),
                         static_cast<WORD>(now.millisecond)};
  SYSTEMTIME utc{};
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
  const int64_t wall = SecondsSince1970(
      {utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond, utc.wMilliseconds});
  EXPECT_GE(wall, before);
  EXPECT_LE(wall, after);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
}
