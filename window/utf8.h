// UTF-16 text to UTF-8 bytes and back, for files and error messages.
#pragma once

#include <string>
#include <string_view>

// A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// A malformed sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view bytes);
