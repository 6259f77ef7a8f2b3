// Trimming as the conversions and the site box do it.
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
