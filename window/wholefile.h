// A file written whole or not at all: the bytes go to a new file beside the
// target, readable and writable by the user alone (cookies are secrets), which
// then takes the target's place in one step. A failure leaves an existing
// file as it was.
#pragma once

#include <string_view>

// Throws std::runtime_error "FILE: reason" (UTF-8) when the file cannot be
// written.
void WriteWholeFile(std::u16string_view fileName, std::string_view bytes);
