// The library's one UTF-8 codec. A value's text is UTF-16; 8-bit text
// (variants, JsonArrayOf arguments, file names, a program's input and output)
// is UTF-8. Decoding never fails: what is not well-formed UTF-8 becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One code point decoded from the front of some bytes.
struct TJsonUtf8Sequence {
  char32_t code;
  int length;  // in bytes; 0 when the bytes do not start with a well-formed sequence
};

// The sequence at the front of `bytes`. Not well-formed: an empty text, a
// stray continuation byte, a sequence cut short, an overlong form, an encoded
// surrogate, a code point above U+10FFFF.
inline TJsonUtf8Sequence JsonDecodeUtf8(std::string_view bytes) noexcept {
  if (bytes.empty()) return {0, 0};
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {lead, 1};
  const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                     : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                    : 0;
  if (length == 0 || bytes.size() < static_cast<std::size_t>(length)) return {0, 0};
  char32_t code = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    code = code << 6 | (next & 0x3F);
  }
  const bool wellFormed = !(length == 3 && code < 0x800) &&
                          !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
                          !(code >= 0xD800 && code <= 0xDFFF);
  return wellFormed ? TJsonUtf8Sequence{code, length} : TJsonUtf8Sequence{0, 0};
}

// Appends a code point in UTF-16 or UTF-8; one above U+10FFFF, and in UTF-8
// a surrogate, becomes U+FFFD.
void JsonAppendUtf16(std::u16string& out, char32_t code);
void JsonAppendUtf8(std::string& out, char32_t code);

// UTF-8 to UTF-16: each byte that does not start a well-formed sequence
// becomes U+FFFD, as a text editor shows it.
std::u16string JsonUtf16FromUtf8(std::string_view bytes);

// UTF-16 to UTF-8, appended to `out`. Each lone surrogate becomes U+FFFD;
// the result is false when there was one, for callers (file names) that need
// the text exactly.
bool JsonUtf8FromUtf16(std::u16string_view text, std::string& out);
