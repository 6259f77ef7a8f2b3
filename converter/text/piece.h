// The one piece size for text handled in pieces (decoding, the code-page
// filter, output), so that no single step ever holds more than a piece beside
// the whole text.
#pragma once

#include <cstddef>

// UTF-16 units, or bytes where bytes are cut.
inline constexpr size_t kTextPiece = 64 * 1024;
