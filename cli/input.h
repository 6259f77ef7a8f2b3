// The input of a conversion: FILE or standard input, decoded to the text the
// window's memo would hold.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "text/codepage.h"

// The bytes of FILE, or of standard input without FILE or with "-". A FILE
// that cannot be read is told as "FILE: reason".
std::string ReadInput(const std::optional<std::string>& file);

// Input that is not text: it holds a NUL byte.
struct NotTextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The input as the window's memo would hold it: UTF-16 when it begins with
// that byte-order mark (either byte order) or, without one, when its zero
// bytes fall as mostly-ASCII UTF-16 has them (every other byte); else UTF-8
// without its mark; every line break as CR LF. Throws NotTextError for any
// other NUL, naming its byte offset.
std::u16string InputText(std::string bytes, const CodePage& utf8);
