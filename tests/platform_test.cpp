// The platform layers without Qt: the code page chosen from the locale, the
// ICU round trip, and the local clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <vector>

#include "ansicodepage.h"
#include "codepage_cases.h"
#include "converter_support.h"
#include "localclock.h"
#include "text/expiry.h"

namespace {

// Sets environment variables for one scope and puts the old values back.
class ScopedEnvironment {
 public:
  // Records each variable's old value, or that it was unset, before changing it; a null value
  // unsets the variable, while an empty string sets it to empty.
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      // Keeping nullopt for an unset variable lets the destructor unset it again instead of
      // leaving it set to an empty string.
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value) setenv(name, value, 1); else unsetenv(name);
    }
    // tzset makes the C library reread TZ, so local-time calls in the scope see the new zone.
    tzset();
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_)
      if (value) setenv(name.c_str(), value->c_str(), 1); else unsetenv(name.c_str());
    tzset();
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

// Encoding suffixes such as .UTF-8 and modifiers such as @euro are expected to be ignored, except
// @latin, which moves Serbian from 1251 to 1250; C, POSIX and the empty locale fall back to 1252.
TEST(AnsiCodePage, ChosenFromTheLocaleLikeWindows) {
  const struct {
    const char* locale;
    int codePage;
  } cases[] = {
      {"zh_CN.UTF-8", 936}, {"zh_SG", 936},        {"zh_TW.UTF-8", 950}, {"zh_HK", 950},
      {"zh_MO", 950},       {"zh", 936},           {"ja_JP.UTF-8", 932}, {"ko_KR.eucKR", 949},
      {"th_TH", 874},       {"vi_VN", 1258},       {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},
      {"bg_BG", 1251},      {"sr_RS", 1251},       {"sr_RS@latin", 1250}, {"pl_PL", 1250},
      {"cs_CZ.UTF-8", 1250}, {"hu_HU", 1250},      {"el_GR", 1253},      {"tr_TR.UTF-8", 1254},
      {"az_AZ", 1254},      {"he_IL", 1255},       {"ar_EG", 1256},      {"fa_IR", 1256},
      {"ur_PK", 1256},      {"et_EE", 1257},       {"lv_LV", 1257},      {"lt_LT", 1257},
      {"en_US.UTF-8", 1252}, {"de_DE@euro", 1252}, {"C", 1252},          {"POSIX", 1252},
      {"", 1252},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsCodePageForLocale(c.locale), c.codePage) << c.locale;
}

TEST(AnsiCodePage, LcAllThenLcCtypeThenLang) {
  {
    ScopedEnvironment env{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_CTYPE", "ru_RU"}, {"LANG", "zh_CN"}};
    EXPECT_EQ(SystemAnsiCodePage(), 932);
  }
  {
    // An empty LC_ALL is expected to be passed over like an unset one, so LC_CTYPE's ru_RU gives
    // 1251.
    ScopedEnvironment env{{"LC_ALL", ""}, {"LC_CTYPE", "ru_RU"}, {"LANG", "zh_CN"}};
    EXPECT_EQ(SystemAnsiCodePage(), 1251);
  }
  {
    ScopedEnvironment env{{"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}, {"LANG", "zh_CN.UTF-8"}};
    EXPECT_EQ(SystemAnsiCodePage(), 936);
  }
  {
    ScopedEnvironment env{{"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}, {"LANG", nullptr}};
    EXPECT_EQ(SystemAnsiCodePage(), 1252);
  }
}

// Filter converts the text into the code page and back, so characters the page lacks come out
// replaced; the expected text is ICU's result, and a second pass must change nothing.
TEST(AnsiCodePage, RoundTripReplacesWhatTheCodePageLacks) {
  for (const CodePageCase& c : kCodePageCases) {
    const auto codePage = OpenCodePage(c.codePage);
    const std::u16string once = codePage->Filter(c.text);
    EXPECT_EQ(Printable(once), Printable(c.icu)) << c.codePage << " " << Printable(c.text);
    EXPECT_EQ(codePage->Filter(once), once) << "a second round trip changes nothing more";
  }
}

TEST(AnsiCodePage, UnknownNumberIsRefused) {
  EXPECT_THROW(OpenCodePage(12345), std::invalid_argument);
  EXPECT_THROW(OpenCodePage(-1), std::invalid_argument);
}

// For each zone, the local reading shifted by that zone's fixed offset must fall between two
// time() readings taken around it.
TEST(LocalClock, ShowsTheWallClockOfTheTimeZone) {
  const struct {
    const char* zone;
    int offsetSeconds;
  } cases[] = {{"UTC", 0}, {"Asia/Shanghai", 8 * 3600}, {"America/Sao_Paulo", -3 * 3600}};
  for (const auto& c : cases) {
    ScopedEnvironment env{{"TZ", c.zone}};
    const int64_t before = std::time(nullptr);
    const LocalDateTime now = LocalClock().Now();
    const int64_t after = std::time(nullptr);
    // SecondsSince1970 counts the local fields as if they were UTC, so Shanghai's 16:00 minus 8 ×
    // 3600 seconds gives 08:00 UTC.
    const int64_t wall = SecondsSince1970(now) - c.offsetSeconds;
    EXPECT_GE(wall, before) << c.zone;
    EXPECT_LE(wall, after) << c.zone;
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
  }
}
