// Reading JSON text that comes as bytes (UTF-8, or UTF-16 little-endian), a
// piece at a time: UTF-8 pieces go to the reader's machine as they are (it
// reads bytes), UTF-16LE pieces are decoded into a small buffer of units
// first. The machine carries the reading over from piece to piece, so a text
// of any size needs no more than a piece beside the values read.
// JsonFromUtf8, ParseStream and ParseFile read this way. Internal to the
// library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <quorlin/jsonobject.h>

namespace json_internal {

// How the bytes hold their text.
enum class ByteLayout {
  kUtf8,
  kUtf16Le,
  // Told by the first bytes: UTF-16LE after its byte-order mark, or when the
  // first unit is ASCII, as in every text SaveTo writes without escapes;
  // UTF-8 otherwise, after its byte-order mark if there is one.
  kDetect,
};

// 64 KiB of bytes read at a time, and as many units decoded at a time.
inline constexpr size_t kReadPieceBytes = size_t{64} << 10;

class BytesReader {
 public:
  // `pieceUnits`: how many units go to the reader at a time (at least 4).
  BytesReader(bool strict, ByteLayout layout, size_t pieceUnits = kReadPieceBytes / 2);

  // Takes the next bytes of the text; false once the reader has stopped, so
  // that no more bytes are needed.
  bool Feed(const void* bytes, size_t count);
  // The end of the text: the value read, or nil when the text does not read
  // (as ParseString, partial, would give for the decoded text).
  IJsonObject Finish();

 private:
  void DecideLayout();
  size_t Decode(const unsigned char* bytes, size_t count, bool atEnd);
  size_t DecodeUtf16Le(const unsigned char* bytes, size_t count, bool atEnd);
  size_t ReadUtf8(const unsigned char* bytes, size_t count, bool atEnd);
  template <class Unit>
  void Parse(const Unit* units, size_t count);

  TJsonTokenizer tok_;
  const bool strict_;
  ByteLayout layout_;
  const size_t pieceUnits_;
  std::vector<char16_t> units_;  // UTF-16LE only
  // The first bytes while the layout is not yet told, then the bytes of a
  // sequence cut off by the end of a piece.
  unsigned char held_[4] = {};
  size_t heldCount_ = 0;
  bool stopped_ = false;
  IJsonObject value_;
};

}  // namespace json_internal
