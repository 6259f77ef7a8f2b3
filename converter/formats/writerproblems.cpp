// A cookie's name is told, never its value.
#include "formats/writerproblems.h"

#include <algorithm>
#include <cstdio>

namespace {

// TAB counts as a control character here, so a name or value holding one is refused.
bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::u16string LeftOut(const Cookie& cookie, std::u16string_view why) {
  std::u16string name;
  for (const char16_t c : cookie.name) {
    if (!IsControl(c)) {
      name += c;
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
    name.append(escape, escape + 6);
  }
  return u"cookie \"" + name + u"\" left out: " + std::u16string(why);
}

bool HasControlCharacter(std::u16string_view text) { return std::any_of(text.begin(), text.end(), IsControl); }

bool RefusedForControlCharacter(const Cookie& cookie, Problems& problems) {
  // The name and the value are both checked, and one report covers either.
  if (!HasControlCharacter(cookie.name) && !HasControlCharacter(cookie.value)) return false;
  problems.Report(LeftOut(cookie, u"a control character in its name or value, which browsers refuse"));
  return true;
}
