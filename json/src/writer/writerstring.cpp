// The writer's growing UTF-16 text buffer, which the reader also uses as its
// token buffer, and the sink operation every writer shares: appending a
// NUL-terminated text.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include <quorlin/jsonobject.h>

int32_t TJsonWriter::Append(const char16_t* buf) {
  const size_t length = std::char_traits<char16_t>::length(buf);
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("JSON text too long");
  return Append(buf, static_cast<int32_t>(length));
}

// Short texts (most tokens and most number texts) stay in the inline block.
TJsonWriterString::TJsonWriterString() noexcept
    : FBuf(FInline), FSize(static_cast<int32_t>(std::size(FInline))) {
  FBuf[0] = u'\0';
}

TJsonWriterString::~TJsonWriterString() {
  if (FBuf != FInline) std::free(FBuf);
}

char16_t* TJsonWriterString::Reserve(int32_t count) {
  if (count >= FSize - FBPos) {
    // Room for the characters and the terminating NUL: double, or more when
    // the append needs it.
    const int64_t wanted = std::max<int64_t>(2 * int64_t{FSize}, int64_t{FBPos} + count + 8);
    if (wanted > std::numeric_limits<int32_t>::max()) throw std::length_error("JSON text too long");
    const size_t bytes = static_cast<size_t>(wanted) * sizeof(char16_t);
    char16_t* grown;
    if (FBuf == FInline) {
      grown = static_cast<char16_t*>(std::malloc(bytes));
      if (grown) std::memcpy(grown, FInline, (FBPos + 1) * sizeof(char16_t));
    } else {
      grown = static_cast<char16_t*>(std::realloc(FBuf, bytes));
    }
    if (!grown) throw std::bad_alloc();
    FBuf = grown;
    FSize = static_cast<int32_t>(wanted);
  }
  return FBuf + FBPos;
}

int32_t TJsonWriterString::Append(const char16_t* buf, int32_t Size) {
  if (Size <= 0) return Size;
  char16_t* to = Reserve(Size);
  // Literals, separators and escapes are 1, 2, 4 or 6 characters long: fixed
  // size copies become plain moves.
  switch (Size) {
    case 1: to[0] = buf[0]; break;
    case 2: std::memcpy(to, buf, 2 * sizeof(char16_t)); break;
    case 4: std::memcpy(to, buf, 4 * sizeof(char16_t)); break;
    default: std::memcpy(to, buf, static_cast<size_t>(Size) * sizeof(char16_t)); break;
  }
  FBPos += Size;
  FBuf[FBPos] = u'\0';
  return Size;
}

void TJsonWriterString::TrimRight() noexcept {
  while (FBPos > 0) {
    const char16_t last = FBuf[FBPos - 1];
    if (last != u' ' && last != u'\r' && last != u'\n') break;
    FBuf[--FBPos] = u'\0';
  }
}
