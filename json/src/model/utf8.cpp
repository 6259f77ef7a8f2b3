// The UTF-8 codec's conversions of whole texts (quorlin/utf8.h).
#include <quorlin/utf8.h>

// A code point beyond U+10FFFF becomes U+FFFD. A lone surrogate below 0x10000 passes through as
// one unit.
void JsonAppendUtf16(std::u16string& out, char32_t code) {
  if (code > 0x10FFFF) code = U'\uFFFD';
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
  } else {
    // Example: U+1F600 less 0x10000 is 0xF600, giving the high unit 0xD800 + 0x3D = 0xD83D and the
    // low unit 0xDC00 + 0x200 = 0xDE00.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  }
}

void JsonAppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
    return;
  }
  // Surrogates and values beyond Unicode become U+FFFD, so the output is never an invalid
  // sequence.
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = U'\uFFFD';
  const int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  constexpr unsigned char kLeadMark[] = {0, 0, 0xC0, 0xE0, 0xF0};
  // Example: U+00E9 takes two bytes: the lead is 0xC0 | (0xE9 >> 6) = 0xC3, then the loop adds
  // 0x80 | 0x29 = 0xA9.
  out += static_cast<char>(kLeadMark[length] | code >> 6 * (length - 1));
  for (int k = length - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((code >> 6 * k) & 0x3F));
}

std::u16string JsonUtf16FromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const TJsonUtf8Sequence sequence = JsonDecodeUtf8(bytes);
    // A zero length means no valid sequence starts here. One U+FFFD is added and one byte is
    // skipped, so the loop always advances.
    JsonAppendUtf16(out, sequence.length ? sequence.code : U'\uFFFD');
    bytes.remove_prefix(sequence.length ? sequence.length : 1);
  }
  return out;
}

bool JsonUtf8FromUtf16(std::u16string_view text, std::string& out) {
  bool exact = true;
  // The text is appended to what `out` already holds.
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDFFF) {
      // Only a high surrogate directly followed by a low one forms a pair.
      const bool paired = code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
      if (paired) {
        code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
      } else {
        code = U'\uFFFD';
        // Any unpaired surrogate makes the result inexact, which the return value reports.
        exact = false;
      }
    }
    JsonAppendUtf8(out, code);
  }
  return exact;
}
