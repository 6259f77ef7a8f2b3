// Reading JSON text from bytes: JsonFromUtf8, TJsonObject::ParseStream and
// TJsonObject::ParseFile, a piece at a time (see bytes.h); the text is
// never held whole.
#include "reader/bytes.h"

#include "memory/blockpool.h"
#include "reader/machine.h"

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

// The most bytes or units one call of the machine reads: its lengths are
// 32-bit.
constexpr size_t kMostAtOnce = size_t{1} << 30;

// How many of the `count` bytes end whole UTF-8 characters: all, unless the
// last three or fewer are the start of a sequence the next bytes may
// complete. Those wait for them, so that every character is read whole.
size_t WholeCharacters(const unsigned char* bytes, size_t count) {
  for (size_t back = 1; back <= 3 && back <= count; ++back) {
    const unsigned char byte = bytes[count - back];
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back && byte < 0xF8 ? count - back : count;
  }
  return count;
}

// UTF-16LE: two bytes a unit; a last odd byte gives U+FFFD at the end.
size_t UnitsFromUtf16Le(const unsigned char* in, size_t count, bool atEnd, char16_t* out,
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
    : strict_(strict), layout_(layout), pieceUnits_(std::max<size_t>(pieceUnits, 4)) {}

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

// Reads `count` bytes; returns the bytes taken (all of them unless the last
// few are a character cut off and `atEnd` is false).
size_t BytesReader::Decode(const unsigned char* bytes, size_t count, bool atEnd) {
  return layout_ == ByteLayout::kUtf16Le ? DecodeUtf16Le(bytes, count, atEnd)
                                         : ReadUtf8(bytes, count, atEnd);
}

// UTF-16LE goes a slice at a time through the unit buffer, made when the
// first is read.
size_t BytesReader::DecodeUtf16Le(const unsigned char* bytes, size_t count, bool atEnd) {
  units_.resize(pieceUnits_);
  const size_t slice = units_.size() * 2;
  size_t taken = 0;
  while (taken < count && !stopped_) {
    const size_t part = std::min(slice, count - taken);
    const bool last = taken + part == count;
    size_t written = 0;
    const size_t used = UnitsFromUtf16Le(bytes + taken, part, atEnd && last, units_.data(), written);
    Parse(units_.data(), written);
    taken += used;
    if (last && used < part) break;  // cut off at the end: held for the next bytes
  }
  return taken;
}

// UTF-8 goes to the machine as it is, in whole characters.
size_t BytesReader::ReadUtf8(const unsigned char* bytes, size_t count, bool atEnd) {
  size_t taken = 0;
  while (taken < count && !stopped_) {
    size_t part = std::min(kMostAtOnce, count - taken);
    if (!atEnd || taken + part < count) part = WholeCharacters(bytes + taken, part);
    if (part == 0) break;  // a character cut off at the end: held for the next bytes
    Parse(reinterpret_cast<const char8_t*>(bytes + taken), part);
    taken += part;
  }
  return taken;
}

template <class Unit>
void BytesReader::Parse(const Unit* units, size_t count) {
  if (count == 0 || stopped_) return;
  static const IJsonObject kNoThis;
  reader::Machine<Unit> machine(tok_, units, static_cast<int32_t>(count), nullptr, strict_, kNoThis,
                                {}, kNoThis, stNull);
  IJsonObject value = machine.Run(false);
  if (tok_.err == teContinue) return;
  if (tok_.err == teSuccess) {
    // A value complete at the end of the piece may still be followed by
    // whitespace and comments, which are read as ParseString reads them.
    value_ = std::move(value);
    if (machine.Read() < count) stopped_ = true;
    return;
  }
  value_.reset();
  stopped_ = true;
}

}  // namespace json_internal

using json_internal::ByteLayout;
using json_internal::BytesReader;

namespace {

// The text of a stream of bytes in either layout.
IJsonObject ReadStream(TJsonStream& stream, bool strict) {
  BytesReader reader(strict, ByteLayout::kDetect);
  std::string bytes(json_internal::kReadPieceBytes, '\0');
  for (;;) {
    const int32_t got = stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (got < 0) return nullptr;
    if (got == 0 || !reader.Feed(bytes.data(), static_cast<size_t>(got))) break;
  }
  return reader.Finish();
}

}  // namespace

IJsonObject JsonFromUtf8(std::string_view text) {
  // A large document is read into a region of its own, so that it can go
  // whole (memory/blockpool.h).
  json_internal::PoolRegion region(static_cast<ptrdiff_t>(text.size()) >= json_internal::kRegionMinUnits);
  BytesReader reader(false, ByteLayout::kUtf8);
  reader.Feed(text.data(), text.size());
  IJsonObject result = reader.Finish();
  region.Keep(result.get());
  return result;
}

IJsonObject TJsonObject::ParseStream(TJsonStream& stream, bool strict) {
  json_internal::PoolRegion region(stream.Size() >= json_internal::kRegionMinUnits);
  IJsonObject result = ReadStream(stream, strict);
  region.Keep(result.get());
  return result;
}

IJsonObject TJsonObject::ParseFile(const TJsonString& fileName, bool strict) {
  TJsonFileStream file(fileName, fmOpenRead);
  if (!file.IsOpen()) return nullptr;
  return ParseStream(file, strict);
}
