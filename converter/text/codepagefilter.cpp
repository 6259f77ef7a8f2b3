// Filtering in pieces gives the same text as filtering the whole: a piece
// never ends inside a character or between a character and what a code page
// could combine it with.
#include "text/codepagefilter.h"

#include <algorithm>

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
