// The Win32 platform layers: code pages through WideCharToMultiByte and
// MultiByteToWideChar with Windows' best fit, the system's ANSI code page
// (GetACP), and the local clock (GetLocalTime).
#include <gtest/gtest.h>
#include <windows.h>

#include <ctime>
#include <stdexcept>

#include "ansicodepage.h"
#include "codepage_cases.h"
#include "converter_support.h"
#include "localclock.h"
#include "text/expiry.h"

namespace {

void ExpectRoundTrip(int number, std::u16string_view text, std::u16string_view expected) {
  const auto codePage = OpenCodePage(number);
  const std::u16string once = codePage->Filter(text);
  EXPECT_EQ(Printable(once), Printable(expected)) << number << " " << Printable(text);
  EXPECT_EQ(codePage->Filter(once), once) << "a second round trip changes nothing more";
}

}  // namespace

TEST(AnsiCodePage, RoundTripReplacesWhatTheCodePageLacks) {
  for (const CodePageCase& c : kCodePageCases) ExpectRoundTrip(c.codePage, c.text, c.windows);
}

// The system's code page is the one Windows reports, converted as CP_ACP; the
// test script runs this under 1252 and 936, other code pages skip.
TEST(AnsiCodePage, SystemCodePageIsTheAnsiCodePageWithBestFit) {
  const int system = SystemAnsiCodePage();
  ASSERT_EQ(system, static_cast<int>(GetACP()));
  const auto codePage = OpenCodePage(system);
  int checked = 0;
  for (const CodePageCase& c : kCodePageCases) {
    if (c.codePage != system) continue;
    EXPECT_EQ(Printable(codePage->Filter(c.text)), Printable(c.windows)) << Printable(c.text);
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
