// The code-page interface: a text converted to a narrow (8-bit) code page and
// back. The round trip is the filter both conversions pass their input
// through, so that every character the code page lacks is replaced before a
// conversion looks at the text. Implementations live in platform/.
#pragma once

#include <string>
#include <string_view>

class CodePage {
 public:
  virtual ~CodePage() = default;

  // UTF-16 to the code page's bytes; a character the code page lacks becomes
  // its best-fit equivalent or the default character.
  virtual std::string Narrow(std::u16string_view text) const = 0;
  // The code page's bytes back to UTF-16.
  virtual std::u16string Widen(std::string_view bytes) const = 0;

  // The round trip. Applying it twice changes nothing more.
  std::u16string Filter(std::u16string_view text) const { return Widen(Narrow(text)); }
};
