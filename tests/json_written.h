// How the reader and path tests show a value in their tables: its compact,
// escaped JSON text as plain ASCII, or "nil" for no value.
#pragma once

#include <string>

#include <quorlin/jsonobject.h>

inline std::string Ascii(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

inline std::string Written(const IJsonObject& value) {
  return value ? Ascii(value->AsJSon(false, true, false)) : "nil";
}
