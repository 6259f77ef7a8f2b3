// The two kinds of code unit the reader's machine reads: UTF-16 units
// (char16_t) and UTF-8 bytes (char8_t). The machine's states test ASCII
// characters only, which both kinds spell the same; what differs is kept
// here: passing over runs in blocks, turning a run of source into the UTF-16
// text a value stores, and telling how many UTF-16 units a run of bytes
// stands for (the tokenizer's positions count UTF-16 units in both).
// Internal to the library.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace json_internal::reader {

template <class Unit>
inline constexpr bool kBytes = std::is_same_v<Unit, char8_t>;

// One character of UTF-8 text that is not ASCII, as UTF-16: a well-formed
// sequence, or U+FFFD for a byte that starts none (each such byte is one
// U+FFFD, as JsonUtf16FromUtf8 has it).
struct WideChar {
  char16_t units[2];
  int count;   // of units
  int length;  // in bytes
};

// The same checks as JsonDecodeUtf8, made in line: the reader decodes every
// such character of a document.
inline __attribute__((always_inline)) WideChar DecodeWide(const char8_t* p, const char8_t* end) {
  constexpr WideChar kReplacement = {{u'\uFFFD', 0}, 1, 1};
  const ptrdiff_t left = end - p;
  const unsigned lead = p[0];
  // Continuation bytes are 10xxxxxx: with the top bit flipped, below 0x40.
  const auto tail = [p](int k) { return static_cast<unsigned>(p[k] ^ 0x80); };
  if ((lead & 0xF0) == 0xE0) {  // three bytes: most text beyond Latin
    if (left < 3 || (tail(1) | tail(2)) >= 0x40) return kReplacement;
    const unsigned code = (lead & 0x0F) << 12 | tail(1) << 6 | tail(2);
    if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
    return {{static_cast<char16_t>(code), 0}, 1, 3};
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (left < 2 || tail(1) >= 0x40) return kReplacement;
    return {{static_cast<char16_t>((lead & 0x1F) << 6 | tail(1)), 0}, 1, 2};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || (tail(1) | tail(2) | tail(3)) >= 0x40) return kReplacement;
    const unsigned code = (lead & 0x07) << 18 | tail(1) << 12 | tail(2) << 6 | tail(3);
    if (code < 0x10000 || code > 0x10FFFF) return kReplacement;
    const unsigned above = code - 0x10000;
    return {{static_cast<char16_t>(0xD800 + (above >> 10)), static_cast<char16_t>(0xDC00 + (above & 0x3FF))},
            2,
            4};
  }
  return kReplacement;
}

// Block scans pass over a block of units at a time, where SSE2 is at hand:
// what stops them is, for kSpaces, any unit but a space; for kQuoted, a
// control character, either quote or the backslash, and in UTF-8 also any
// byte that is not ASCII; kQuotedWide is kQuoted letting such bytes pass
// (for a run already known to need counting one character at a time).
enum class BlockScan { kSpaces, kQuoted, kQuotedWide };

#ifdef __SSE2__
// A bit for each byte of the 16-byte block at `q` (two for each UTF-16 unit)
// whose unit stops a scan of `kind`.
template <BlockScan kind, class Unit>
unsigned BlockStops(const Unit* q) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const auto same = [&](char c) {
    if constexpr (kBytes<Unit>)
      return _mm_cmpeq_epi8(units, _mm_set1_epi8(c));
    else
      return _mm_cmpeq_epi16(units, _mm_set1_epi16(c));
  };
  __m128i stops;
  if constexpr (kind == BlockScan::kSpaces) {
    stops = _mm_xor_si128(same(' '), _mm_set1_epi8(-1));
  } else {
    __m128i control;
    if constexpr (kBytes<Unit>)
      control = _mm_cmpeq_epi8(_mm_subs_epu8(units, _mm_set1_epi8(0x1F)), _mm_setzero_si128());
    else
      control = _mm_cmpeq_epi16(_mm_subs_epu16(units, _mm_set1_epi16(0x1F)), _mm_setzero_si128());
    stops = _mm_or_si128(_mm_or_si128(control, same('"')), _mm_or_si128(same('\''), same('\\')));
    if constexpr (kBytes<Unit> && kind == BlockScan::kQuoted) stops = _mm_or_si128(stops, units);
  }
  return static_cast<unsigned>(_mm_movemask_epi8(stops));
}
#endif

// The first unit from `q` on that stops the scan, or the place before `end`
// where less than a block is left (with no SSE2: `q`). The caller's own loop
// takes it from there.
template <BlockScan kind, class Unit>
inline __attribute__((always_inline)) const Unit* PassBlocks(const Unit* q, const Unit* end) {
#ifdef __SSE2__
  constexpr ptrdiff_t kBlock = 16 / sizeof(Unit);
  if constexpr (kind == BlockScan::kSpaces) {
    // Runs of spaces (indentation) are mostly long: two blocks a step.
    for (; end - q >= 2 * kBlock; q += 2 * kBlock)
      if (const uint32_t mask = BlockStops<kind>(q) | BlockStops<kind>(q + kBlock) << 16)
        return q + std::countr_zero(mask) / static_cast<int>(sizeof(Unit));
  }
  for (; end - q >= kBlock; q += kBlock)
    if (const unsigned mask = BlockStops<kind>(q))
      return q + std::countr_zero(mask) / static_cast<int>(sizeof(Unit));
#else
  (void)end;
#endif
  return q;
}

// Calls `take` with each UTF-16 unit that the units from `p` to `end` stand
// for; `end` ends a character.
template <class Unit, class Take>
inline void ForEachUnit(const Unit* p, const Unit* end, Take take) {
  while (p != end) {
    if constexpr (kBytes<Unit>) {
      if (*p >= 0x80) {
        const WideChar wide = DecodeWide(p, end);
        for (int i = 0; i < wide.count; ++i) take(wide.units[i]);
        p += wide.length;
        continue;
      }
    }
    take(static_cast<char16_t>(*p++));
  }
}

// Writes the UTF-16 text of the units from `p` to `end` at `out` (room for
// one unit per source unit: UTF-8 never needs more) and returns its end.
// ASCII goes sixteen bytes at a time.
template <class Unit>
inline char16_t* Widen(const Unit* p, const Unit* end, char16_t* out) {
  if constexpr (kBytes<Unit>) {
    while (p != end) {
#ifdef __SSE2__
      for (; end - p >= 16; p += 16, out += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(bytes) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                         _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
      }
#endif
      for (; p != end && *p < 0x80; ++p) *out++ = *p;
      // Characters beyond ASCII come in runs: one after another.
      for (; p != end && *p >= 0x80;) {
        const WideChar wide = DecodeWide(p, end);
        out[0] = wide.units[0];
        if (wide.count == 2) out[1] = wide.units[1];
        out += wide.count;
        p += wide.length;
      }
    }
    return out;
  } else {
    return std::copy(p, end, out);
  }
}

// A text the reader makes for a string or name it takes at once: its
// buffer only grows, and is never filled before it is written.
class ScratchText {
 public:
  void Clear() { size_ = 0; }
  void Push(char16_t unit) { *Room(1) = unit; ++size_; }
  // Appends the UTF-16 text of the units from `p` to `end`; returns how many
  // units that made.
  template <class Unit>
  size_t Append(const Unit* p, const Unit* end) {
    char16_t* const room = Room(static_cast<size_t>(end - p));
    const auto made = static_cast<size_t>(Widen(p, end, room) - room);
    size_ += made;
    return made;
  }
  std::u16string_view View() const { return {buffer_.data(), size_}; }
  // Room for `count` more units, which Grow then counts in.
  __attribute__((always_inline)) char16_t* Room(size_t count) {
    if (buffer_.size() - size_ < count) buffer_.resize(std::max(2 * buffer_.size(), size_ + count));
    return buffer_.data() + size_;
  }
  void Grow(size_t count) { size_ += count; }

 private:
  std::u16string buffer_;
  size_t size_ = 0;
};

// Passes over the bytes from `q` on, sixteen at a time, that stop no quoted
// run (see BlockScan::kQuoted: no byte beyond ASCII either), widening them
// into `text`; returns the first byte that stops the run, or the place
// before `end` where less than a block is left (with no SSE2: `q`).
inline const char8_t* WidenBlocks(const char8_t* q, const char8_t* end, ScratchText& text) {
#ifdef __SSE2__
  for (; end - q >= 16;) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const unsigned stops = BlockStops<BlockScan::kQuoted>(q);
    char16_t* const room = text.Room(16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(room), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(room + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
    if (stops) {
      const int before = std::countr_zero(stops);
      text.Grow(static_cast<size_t>(before));
      return q + before;
    }
    text.Grow(16);
    q += 16;
  }
#else
  (void)end;
  (void)text;
#endif
  return q;
}

}  // namespace json_internal::reader
