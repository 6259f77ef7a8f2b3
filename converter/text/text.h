// Trimming as the conversions and the site box do it, and comparing the
// ASCII words of the text formats (attribute names, TRUE, "Cookie:") without
// case.
#pragma once

#include <string_view>

// `text` without its leading and trailing characters U+0000 to U+0020 (spaces,
// tabs, line breaks and the other control characters); other white space such
// as U+00A0 or U+3000 stays.
constexpr std::u16string_view Trim(std::u16string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && text[begin] <= u' ') ++begin;
  while (end > begin && text[end - 1] <= u' ') --end;
  return text.substr(begin, end - begin);
}

constexpr char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

// Whether `text` begins with `prefix`, ASCII letters compared without case.
constexpr bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  return true;
}

// Whether `a` and `b` are the same, ASCII letters compared without case.
constexpr bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}
