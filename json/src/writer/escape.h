// Escaping of texts for the writer: quotation mark and backslash always;
// with full escaping also control characters, '/' and every unit above 0x7F
// (as \uXXXX), with minimal escaping only U+0000. The writer makes each
// quoted text with EscapeInto, which checks and copies eight units at a time
// where the target has SSE2.
#pragma once

#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace json_internal {

// For each ASCII unit: 0 when it is copied, 'u' for a six-character \u00XX
// escape, otherwise the character that follows the backslash.
struct EscapeTable {
  char16_t code[128] = {};
  constexpr explicit EscapeTable(bool full) {
    if (full) {
      for (int c = 0; c < 0x20; ++c) code[c] = u'u';
      code[0x08] = u'b';
      code[0x09] = u't';
      code[0x0A] = u'n';
      code[0x0C] = u'f';
      code[0x0D] = u'r';
      code[u'/'] = u'/';
    } else {
      code[0] = u'u';
    }
    code[u'"'] = u'"';
    code[u'\\'] = u'\\';
  }
};
inline constexpr EscapeTable kFullEscapes(true);
inline constexpr EscapeTable kMinimalEscapes(false);

// The escape code of `c` (see EscapeTable); full escaping also turns every
// unit above 0x7F into \uXXXX.
template <bool Full>
char16_t EscapeCode(char16_t c) noexcept {
  if (c < 0x80) return (Full ? kFullEscapes : kMinimalEscapes).code[c];
  return Full ? u'u' : u'\0';
}

// The two lowercase hex digits of each byte, so that a \uXXXX escape takes
// two lookups and copies, not four.
struct HexPairs {
  char16_t digits[256][2] = {};
  constexpr HexPairs() {
    constexpr char16_t kHex[] = u"0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      digits[b][0] = kHex[b >> 4];
      digits[b][1] = kHex[b & 15];
    }
  }
};
inline constexpr HexPairs kHexPairs;

// Writes the escape of `c` with its code to `out`; returns its length, 2 or 6.
inline int WriteEscape(char16_t c, char16_t code, char16_t* out) noexcept {
  out[0] = u'\\';
  out[1] = code;
  if (code != u'u') return 2;
  std::memcpy(out + 2, kHexPairs.digits[c >> 8], sizeof kHexPairs.digits[0]);
  std::memcpy(out + 4, kHexPairs.digits[c & 0xFF], sizeof kHexPairs.digits[0]);
  return 6;
}

// Writes `text` up to `end` with its escapes to `to`, one unit at a time.
template <bool Full>
char16_t* EscapeUnits(const char16_t* text, const char16_t* end, char16_t* to) noexcept {
  for (; text != end; ++text) {
    const char16_t code = EscapeCode<Full>(*text);
    if (code == 0)
      *to++ = *text;
    else
      to += WriteEscape(*text, code, to);
  }
  return to;
}

#ifdef __SSE2__
// For eight units: two mask bits per unit that needs an escape (the same
// units as EscapeCode tells).
template <bool Full>
[[gnu::always_inline]] inline unsigned EscapeMask(__m128i units) noexcept {
  const __m128i quoteOrBackslash = _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'"')),
                                                _mm_cmpeq_epi16(units, _mm_set1_epi16(u'\\')));
  if constexpr (Full) {
    // Units 0x20 to 0x7F are the ones that, lowered by 0x20, stay at most 0x5F.
    const __m128i lowered = _mm_sub_epi16(units, _mm_set1_epi16(0x20));
    const __m128i printable =
        _mm_cmpeq_epi16(_mm_subs_epu16(lowered, _mm_set1_epi16(0x5F)), _mm_setzero_si128());
    const __m128i special =
        _mm_or_si128(quoteOrBackslash, _mm_cmpeq_epi16(units, _mm_set1_epi16(u'/')));
    return ~_mm_movemask_epi8(_mm_andnot_si128(special, printable)) & 0xFFFFu;
  } else {
    return _mm_movemask_epi8(
        _mm_or_si128(quoteOrBackslash, _mm_cmpeq_epi16(units, _mm_setzero_si128())));
  }
}
#endif

#ifdef __SSE2__
// Eight units that need no escape are stored as they are and the end of
// what was written returned; otherwise null.
template <bool Full>
[[gnu::always_inline]] inline char16_t* PlainBlock(__m128i units, char16_t* to) noexcept {
  if (EscapeMask<Full>(units) != 0) return nullptr;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), units);
  return to + 8;
}
#endif

// EscapeInto for texts that are not both short and plain: eight units at a
// time where no escape is needed.
template <bool Full>
[[gnu::noinline]] char16_t* EscapeBlocks(const char16_t* text, const char16_t* end,
                                         char16_t* to) noexcept {
#ifdef __SSE2__
  const auto load = [](const char16_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  if (end - text >= 8) {
    for (; end - text > 8; text += 8) {
      char16_t* const plain = PlainBlock<Full>(load(text), to);
      to = plain ? plain : EscapeUnits<Full>(text, text + 8, to);
    }
    // The last eight units overlap the block before them. When none of them
    // needs an escape, the ones already written were copied as they are and
    // sit just before `to`, so the block can go over them.
    const ptrdiff_t repeated = 8 - (end - text);
    if (char16_t* const plain = PlainBlock<Full>(load(end - 8), to - repeated)) return plain;
  }
#endif
  return EscapeUnits<Full>(text, end, to);
}

// Writes `text` up to `end` with its escapes to `to`, which has room for six
// characters per unit; returns the end of what it wrote. Most texts need no
// escape at all, and most names are short: four to eight units are checked
// and copied here, where the writer calls it, as two overlapping halves in
// one register; any other text goes to EscapeBlocks.
template <bool Full>
[[gnu::always_inline]] inline char16_t* EscapeInto(const char16_t* text, const char16_t* end,
                                                   char16_t* to) noexcept {
#ifdef __SSE2__
  const ptrdiff_t length = end - text;
  if (length >= 4 && length <= 8) {
    const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text));
    const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(end - 4));
    if (EscapeMask<Full>(_mm_unpacklo_epi64(head, tail)) == 0) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), head);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + length - 4), tail);
      return to + length;
    }
  }
#endif
  return EscapeBlocks<Full>(text, end, to);
}

}  // namespace json_internal
