// The code-page filter over a text of any length.
#pragma once

#include <string>
#include <string_view>

#include "text/codepage.h"

// `text` through the code page's round trip, in pieces cut after an ASCII
// character (which every code page keeps as it is), so that no single
// conversion is longer than a piece.
std::u16string FilterText(const CodePage& codePage, std::u16string_view text);

// How many characters of `text` the code page does not keep as they are.
size_t LostCharacters(const CodePage& codePage, std::u16string_view text);
