// Reading JSON text from bytes: JsonFromUtf8, TJsonObject::ParseStream and
// TJsonObject::ParseFile. The bytes are decoded a piece at a time into UTF-16
// units and handed to ParseEx, which carries the reading over from piece to
// piece; the text is never held whole.
#include "reader_bytes.h"

#include <quorlin/utf8.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace json_internal {
namespace {

// Decodes UTF-8 from `in` (`count` bytes) into `out`, which has room for
// `count` units; a byte that starts no well-formed sequence gives U+FFFD.
// Returns the bytes taken: all of them, unless `atEnd` is false and the last
// three or fewer bytes start no whole sequence, which the next bytes may
// complete (decoded again with them, they give what they would have given
// in one text).
size_t DecodeUtf8(const unsigned char* in, size_t count, bool atEnd, char16_t* out,
                  size_t& written) {
  size_t i = 0;
  char16_t* o = out;
  while (i < count) {
#ifdef __SSE2__
    // ASCII sixteen bytes at a time.
    while (count - i >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      if (_mm_movemask_epi8(bytes) != 0) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8),
                       _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
      i += 16;
      o += 16;
    }
    if (i == count) break;
#endif
    if (in[i] < 0x80) {
      *o++ = in[i++];
      continue;
    }
    const TJsonUtf8Sequence sequence = JsonDecodeUtf8(
        std::string_view(reinterpret_cast<const char*>(in + i), count - i));
    if (sequence.length == 0 && !atEnd && count - i < 4) break;
    if (sequence.length == 0) {
      *o++ = u'\uFFFD';
      ++i;
      continue;
    }
    if (sequence.code >= 0x10000) {
      const char32_t above = sequence.code - 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (above >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (above & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(sequence.code);
    }
    i += static_cast<size_t>(sequence.length);
  }
  written = static_cast<size_t>(o - out);
  return i;
}

// UTF-16LE: two bytes a unit; a last odd byte gives U+FFFD at the end.
size_t DecodeUtf16Le(const unsigned char* in, size_t count, bool atEnd, char16_t* out,
                     size_t& written) {
  const size_t units = count / 2;
  for (size_t k = 0; k < units; ++k)
    out[k] = static_cast<char16_t>(in[2 * k] | in[2 * k + 1] << 8);
  written = units;
  if (count % 2 != 0 && atEnd) {
    out[written++] = u'\uFFFD';
    return count;
  }
  return units * 2;
}

}  // namespace

BytesReader::BytesReader(bool strict, ByteLayout layout, size_t pieceUnits)
    : strict_(strict), layout_(layout), units_(std::max<size_t>(pieceUnits, 4)) {}

bool BytesReader::Feed(const void* bytes, size_t count) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  while (count > 0 && !stopped_) {
    if (heldCount_ == 0 && layout_ != ByteLayout::kDetect) {
      const size_t taken = Decode(in, count, false);
      // What is left starts a sequence cut off by the end of these bytes.
      std::memcpy(held_, in + taken, count - taken);
      heldCount_ = count - taken;
      break;
    }
    // Held bytes take as many more as make them whole (the first three tell
    // the layout), then are read on their own.
    const size_t joined = std::min(count, sizeof held_ - heldCount_);
    std::memcpy(held_ + heldCount_, in, joined);
    in += joined;
    count -= joined;
    heldCount_ += joined;
    if (layout_ == ByteLayout::kDetect) {
      if (heldCount_ < 3) break;
      DecideLayout();
    }
    const size_t taken = Decode(held_, heldCount_, false);
    heldCount_ -= taken;
    std::memmove(held_, held_ + taken, heldCount_);
  }
  return !stopped_;
}

IJsonObject BytesReader::Finish() {
  if (layout_ == ByteLayout::kDetect) DecideLayout();
  if (!stopped_) Decode(held_, heldCount_, true);
  heldCount_ = 0;
  if (!stopped_) Parse(u"", 1);  // the end marker
  return stopped_ ? std::move(value_) : nullptr;
}

// The first bytes tell the layout; a byte-order mark is dropped.
void BytesReader::DecideLayout() {
  size_t mark = 0;
  if (heldCount_ >= 2 && held_[0] == 0xFF && held_[1] == 0xFE) {
    layout_ = ByteLayout::kUtf16Le;
    mark = 2;
  } else if (heldCount_ >= 3 && held_[0] == 0xEF && held_[1] == 0xBB && held_[2] == 0xBF) {
    layout_ = ByteLayout::kUtf8;
    mark = 3;
  } else if (heldCount_ >= 2 && held_[0] != 0 && held_[0] < 0x80 && held_[1] == 0) {
    layout_ = ByteLayout::kUtf16Le;
  } else {
    layout_ = ByteLayout::kUtf8;
  }
  heldCount_ -= mark;
  std::memmove(held_, held_ + mark, heldCount_);
}

// Decodes `count` bytes a slice at a time into the unit buffer and reads
// each slice; returns the bytes taken (all of them unless the last few are
// a sequence cut off and `atEnd` is false).
size_t BytesReader::Decode(const unsigned char* bytes, size_t count, bool atEnd) {
  const bool utf16 = layout_ == ByteLayout::kUtf16Le;
  // UTF-8 gives at most a unit a byte, UTF-16LE one for two bytes.
  const size_t slice = utf16 ? units_.size() * 2 : units_.size();
  size_t taken = 0;
  while (taken < count && !stopped_) {
    const size_t part = std::min(slice, count - taken);
    const bool last = taken + part == count;
    size_t written = 0;
    const size_t used = utf16 ? DecodeUtf16Le(bytes + taken, part, atEnd && last, units_.data(), written)
                              : DecodeUtf8(bytes + taken, part, atEnd && last, units_.data(), written);
    Parse(units_.data(), written);
    taken += used;
    if (last && used < part) break;  // cut off at the end: held for the next bytes
  }
  return taken;
}

void BytesReader::Parse(const char16_t* units, size_t count) {
  if (count == 0 || stopped_) return;
  IJsonObject value = TJsonObject::ParseEx(tok_, units, static_cast<int32_t>(count), strict_);
  if (tok_.err == teContinue) return;
  if (tok_.err == teSuccess) {
    // A value complete at the end of the piece may still be followed by
    // whitespace and comments, which are read as ParseString reads them.
    value_ = std::move(value);
    if (static_cast<size_t>(tok_.char_offset) < count) stopped_ = true;
    return;
  }
  value_.reset();
  stopped_ = true;
}

}  // namespace json_internal

using json_internal::ByteLayout;
using json_internal::BytesReader;

IJsonObject JsonFromUtf8(std::string_view text) {
  BytesReader reader(false, ByteLayout::kUtf8);
  reader.Feed(text.data(), text.size());
  return reader.Finish();
}

IJsonObject TJsonObject::ParseStream(TJsonStream& stream, bool strict) {
  BytesReader reader(strict, ByteLayout::kDetect);
  std::string bytes(json_internal::kReadPieceBytes, '\0');
  for (;;) {
    const int32_t got = stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (got < 0) return nullptr;
    if (got == 0 || !reader.Feed(bytes.data(), static_cast<size_t>(got))) break;
  }
  return reader.Finish();
}

IJsonObject TJsonObject::ParseFile(const TJsonString& fileName, bool strict) {
  TJsonFileStream file(fileName, fmOpenRead);
  if (!file.IsOpen()) return nullptr;
  return ParseStream(file, strict);
}
