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
  const bool little = bytes.starts_with("\xFF\xFE");
  const bool utf16 = little || bytes.starts_with("\xFE\xFF");
  // Room for every unit and the CR each line break gains, reserved once.
  std::u16string text;
  text.reserve((utf16 ? bytes.size() / 2 : bytes.size()) +
               static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  if (utf16) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto first = static_cast<unsigned char>(bytes[i]);
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      const char16_t c = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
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
