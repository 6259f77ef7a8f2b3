// The ANSI code page of a POSIX system, chosen from the locale the way Windows
// chooses one for the user's language: LC_ALL, then LC_CTYPE, then LANG.
#include <cstdlib>
#include <string>

#include "ansicodepage.h"

namespace {

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (word == w) return true;
  return false;
}

}  // namespace

int WindowsCodePageForLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::string_view modifier =
      locale.find('@') == std::string_view::npos ? "" : locale.substr(locale.find('@') + 1);
  const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  const std::string_view language = name.substr(0, name.find('_'));
  const std::string_view territory =
      name.find('_') == std::string_view::npos ? "" : name.substr(name.find('_') + 1);

  if (language == "zh") return IsOneOf(territory, {"TW", "HK", "MO"}) ? 950 : 936;
  if (language == "ja") return 932;
  if (language == "ko") return 949;
  if (language == "th") return 874;
  if (language == "vi") return 1258;
  if (language == "sr") return modifier == "latin" ? 1250 : 1251;
  if (IsOneOf(language, {"ru", "uk", "be", "bg", "mk", "kk", "ky", "mn", "tt", "ba", "tg", "sah"}))
    return 1251;
  if (IsOneOf(language, {"cs", "sk", "pl", "hu", "sl", "hr", "bs", "ro", "sq"})) return 1250;
  if (language == "el") return 1253;
  if (IsOneOf(language, {"tr", "az"})) return 1254;
  if (IsOneOf(language, {"he", "iw"})) return 1255;
  if (IsOneOf(language, {"ar", "fa", "ur"})) return 1256;
  if (IsOneOf(language, {"et", "lv", "lt"})) return 1257;
  return 1252;
}

int SystemAnsiCodePage() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return WindowsCodePageForLocale(value);
  }
  return WindowsCodePageForLocale("");
}
