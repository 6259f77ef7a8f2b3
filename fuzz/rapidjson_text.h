// Making our JSON output readable by RapidJSON, the independent reader the
// fuzz targets check it with: the JSON grammar allows escaped lone
// surrogates, and our writer writes one for each lone surrogate in the data,
// but RapidJSON rejects them.
#pragma once

#include <cstdint>
#include <string>

#include "reader/machine.h"

namespace fuzz {

// The value of the escape "\uXXXX" at `at`, or -1 when there is none.
inline int32_t EscapedUnit(const std::u16string& text, size_t at) {
  if (at + 6 > text.size() || text[at] != u'\\' || text[at + 1] != u'u') return -1;
  int32_t unit = 0;
  for (size_t k = at + 2; k < at + 6; ++k) {
    const int digit = json_internal::reader::HexValue(text[k]);
    if (digit < 0) return -1;
    unit = unit << 4 | digit;
  }
  return unit;
}

// The text with each escaped lone surrogate made "\ufffd". Backslashes only
// occur in escapes, so the text is read escape by escape.
inline std::u16string WithoutLoneSurrogateEscapes(std::u16string text) {
  for (size_t at = 0; at < text.size();) {
    if (text[at] != u'\\') {
      ++at;
      continue;
    }
    const int32_t unit = EscapedUnit(text, at);
    if (unit < 0xD800 || unit > 0xDFFF) {
      at += unit < 0 ? 2 : 6;
      continue;
    }
    const int32_t next = EscapedUnit(text, at + 6);
    if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      at += 12;  // a pair
      continue;
    }
    text.replace(at + 2, 4, u"fffd");
    at += 6;
  }
  return text;
}

// The text with each lone surrogate made U+FFFD: what RapidJSON reads from
// our output once its escapes went through WithoutLoneSurrogateEscapes.
inline std::u16string WithoutLoneSurrogates(std::u16string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      ++i;  // a pair
    else if (high || low)
      text[i] = u'\uFFFD';
  }
  return text;
}

}  // namespace fuzz
