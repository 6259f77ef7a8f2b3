// Text templates whose placeholders are member paths.
#include <string_view>

#include <quorlin/jsonobject.h>

// Replaces each placeholder with GetS of the path between the separators, so "Hi {name}!" with '{'
// and '}' becomes "Hi " + GetS("name") + "!".
TJsonString TJsonObject::Format(TJsonText str, char16_t BeginSep, char16_t EndSep) {
  const std::u16string_view tmpl(str.c_str());
  TJsonString result;
  size_t pos = 0;
  for (;;) {
    const size_t begin = tmpl.find(BeginSep, pos);
    if (begin == std::u16string_view::npos) break;
    result.append(tmpl.substr(pos, begin - pos));
    // Searching from begin + 1 lets one character serve as both separators, as in "%a%".
    const size_t end = tmpl.find(EndSep, begin + 1);
    if (end == std::u16string_view::npos) return result;  // an unclosed placeholder ends the text
    result += GetS(TJsonString(tmpl.substr(begin + 1, end - begin - 1)));
    pos = end + 1;
  }
  result.append(tmpl.substr(pos));
  return result;
}
