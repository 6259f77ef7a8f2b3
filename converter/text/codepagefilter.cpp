// Filtering in pieces gives the same text as filtering the whole: a piece
// never ends inside a character or between a character and what a code page
// could combine it with.
#include "text/codepagefilter.h"

#include <algorithm>
#include <unordered_map>

#include "text/piece.h"

std::u16string FilterText(const CodePage& codePage, std::u16string_view text) {
  if (text.size() <= kTextPiece) return codePage.Filter(text);
  std::u16string filtered;
  filtered.reserve(text.size());
  while (!text.empty()) {
    size_t end = std::min(kTextPiece, text.size());
    while (end < text.size() && text[end - 1] >= 0x80) ++end;
    filtered += codePage.Filter(text.substr(0, end));
    text.remove_prefix(end);
  }
  return filtered;
}

size_t LostCharacters(const CodePage& codePage, std::u16string_view text) {
  std::unordered_map<char32_t, bool> kept;  // by character, ASCII aside
  size_t lost = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) continue;
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    const std::u16string_view character = text.substr(i, pair ? 2 : 1);
    const char32_t key = pair ? (char32_t{character[0]} << 16 | character[1]) : character[0];
    auto [place, added] = kept.try_emplace(key, false);
    if (added) place->second = codePage.Filter(character) == character;
    lost += !place->second;
    i += pair;
  }
  return lost;
}
