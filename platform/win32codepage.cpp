// Windows code pages through the Win32 API: WideCharToMultiByte and
// MultiByteToWideChar with default flags, so a character the code page lacks
// becomes Windows' best-fit equivalent or the code page's default character.
// The system's own code page is converted as CP_ACP, exactly as the system
// converts its ANSI text.
#include <windows.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "ansicodepage.h"

namespace {

int CheckedLength(size_t length) {
  if (length > static_cast<size_t>(std::numeric_limits<int>::max()))
    throw std::length_error("text too long for the code-page conversion");
  return static_cast<int>(length);
}

[[noreturn]] void ThrowLastError() {
  throw std::runtime_error("code-page conversion failed: error " + std::to_string(GetLastError()));
}

class Win32CodePage : public CodePage {
 public:
  explicit Win32CodePage(UINT number) : number_(number == GetACP() ? CP_ACP : number) {}

  std::string Narrow(std::u16string_view text) const override {
    if (text.empty()) return {};
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = CheckedLength(text.size());
    const int size = WideCharToMultiByte(number_, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) ThrowLastError();
    std::string bytes(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(number_, 0, wide, length, bytes.data(), size, nullptr, nullptr) != size)
      ThrowLastError();
    return bytes;
  }

  std::u16string Widen(std::string_view bytes) const override {
    if (bytes.empty()) return {};
    const int length = CheckedLength(bytes.size());
    const int size = MultiByteToWideChar(number_, 0, bytes.data(), length, nullptr, 0);
    if (size <= 0) ThrowLastError();
    std::u16string text(static_cast<size_t>(size), u'\0');
    if (MultiByteToWideChar(number_, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()),
                            size) != size)
      ThrowLastError();
    return text;
  }

 private:
  UINT number_;
};

}  // namespace

int SystemAnsiCodePage() { return static_cast<int>(GetACP()); }

std::unique_ptr<CodePage> OpenCodePage(int number) {
  // 0 to 3 are Windows' aliases (CP_ACP, CP_OEMCP, ...), not code page numbers.
  if (number <= CP_THREAD_ACP || !IsValidCodePage(static_cast<UINT>(number)))
    throw std::invalid_argument("unknown code page " + std::to_string(number));
  return std::make_unique<Win32CodePage>(static_cast<UINT>(number));
}
