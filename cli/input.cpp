// The bytes are let go as soon as they are decoded, and UTF-8 is decoded in
// pieces, so that the bytes and the text are never held twice.
#include "cli/input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "text/piece.h"

namespace {

// Appends `piece` to `memo` as the window's memo gives text: every line
// break as CR LF.
void AppendMemoText(std::u16string& memo, std::u16string_view piece) {
  for (const char16_t c : piece) {
    if (c == u'\n' && (memo.empty() || memo.back() != u'\r')) memo += u'\r';
    memo += c;
  }
}

// The byte order of UTF-16 text without a byte-order mark, told by where its
// zero bytes fall in its first bytes: nearly every high byte of mostly-ASCII
// text is zero, and hardly any low byte.
enum class Utf16Order { none, little, big };

Utf16Order UnmarkedUtf16(std::string_view bytes) {
  constexpr size_t kSample = 4096;
  const size_t pairs = std::min(bytes.size(), kSample) / 2;
  if (pairs == 0 || bytes.size() % 2 != 0) return Utf16Order::none;
  size_t evenZeros = 0, oddZeros = 0;
  for (size_t i = 0; i < pairs; ++i) {
    evenZeros += bytes[2 * i] == '\0';
    oddZeros += bytes[2 * i + 1] == '\0';
  }
  // Three units in four look like ASCII, and hardly a byte of the other half is zero.
  if (oddZeros * 4 >= pairs * 3 && evenZeros * 8 <= pairs) return Utf16Order::little;
  if (evenZeros * 4 >= pairs * 3 && oddZeros * 8 <= pairs) return Utf16Order::big;
  return Utf16Order::none;
}

[[noreturn]] void ThrowNul(size_t offset) {
  throw NotTextError("the input holds a NUL byte at offset " + std::to_string(offset) +
                     ": it is not text");
}

}  // namespace

std::string ReadInput(const std::optional<std::string>& file) {
  if (!file || *file == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
  std::error_code error;
  if (std::filesystem::is_directory(*file, error))
    throw std::runtime_error(*file + ": " + std::strerror(EISDIR));
  std::ifstream in(*file, std::ios::binary);
  if (!in) throw std::runtime_error(*file + ": " + std::strerror(errno));
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) throw std::runtime_error(*file + ": " + std::strerror(errno));
  return bytes;
}

std::u16string InputText(std::string bytes, const CodePage& utf8) {
  const bool marked = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  const Utf16Order unmarked = marked ? Utf16Order::none : UnmarkedUtf16(bytes);
  const bool little = bytes.starts_with("\xFF\xFE") || unmarked == Utf16Order::little;
  const bool utf16 = marked || unmarked != Utf16Order::none;
  if (!utf16)
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos) ThrowNul(nul);
  // Room for every unit and the CR each line break gains, reserved once.
  std::u16string text;
  text.reserve((utf16 ? bytes.size() / 2 : bytes.size()) +
               static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  if (utf16) {
    for (size_t i = marked ? 2 : 0; i + 1 < bytes.size(); i += 2) {
      const auto first = static_cast<unsigned char>(bytes[i]);
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      const char16_t c = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
      if (c == 0) ThrowNul(i);
      AppendMemoText(text, std::u16string_view(&c, 1));
    }
    if (bytes.size() % 2) text += u'\uFFFD';  // a byte left over
    return text;
  }
  std::string_view rest(bytes);
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  while (!rest.empty()) {
    size_t end = std::min(kTextPiece, rest.size());
    while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
    AppendMemoText(text, utf8.Widen(rest.substr(0, end)));
    rest.remove_prefix(end);
  }
  return text;
}
