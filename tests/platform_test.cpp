// The platform layers without Qt: the code page chosen from the locale, the
// ICU round trip, and the local clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/ansicodepage.h"
#include "converter_support.h"
#include "converter/expiry.h"
#include "platform/localclock.h"

namespace {

// Sets environment variables for one scope and puts the old values back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value) setenv(name, value, 1); else unsetenv(name);
    }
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

TEST(AnsiCodePage, RoundTripReplacesWhatTheCodePageLacks) {
  const struct {
    int codePage;
    std::u16string_view text, expected;
  } cases[] = {
      {1252, u"", u""},
      {1252, u"caf\u00e9 \u00a0\u2013", u"caf\u00e9 \u00a0\u2013"},
      {1252, u"a\u4e2d\u6587b", u"a??b"},
      {1252, u"a\U0001F600b", u"a?b"},  // one "?" for the whole character
      {1252, u"\u3000", u"?"},
      {936, u"\u4e2d\u6587\u00e9\u3000", u"\u4e2d\u6587\u00e9\u3000"},
      {936, u"a\U0001F600b", u"a?b"},
      {936, u"\u0e01", u"?"},           // Thai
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
      {kUtf8CodePage, std::u16string_view(u"a\xd800" u"b", 3), u"a?b"},  // a lone surrogate
  };
  for (const auto& c : cases) {
    const auto codePage = OpenCodePage(c.codePage);
    const std::u16string once = codePage->Filter(c.text);
    EXPECT_EQ(Printable(once), Printable(c.expected)) << c.codePage << " " << Printable(c.text);
    EXPECT_EQ(codePage->Filter(once), once) << "a second round trip changes nothing more";
  }
}

TEST(AnsiCodePage, UnknownNumberIsRefused) {
  EXPECT_THROW(OpenCodePage(12345), std::invalid_argument);
  EXPECT_THROW(OpenCodePage(-1), std::invalid_argument);
}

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
    const int64_t wall = SecondsSince1970(now) - c.offsetSeconds;
    EXPECT_GE(wall, before) << c.zone;
    EXPECT_LE(wall, after) << c.zone;
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
  }
}
