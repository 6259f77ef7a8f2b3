// Set-Cookie reader fuzz target: the input is Set-Cookie lines, optionally
// followed by U+001E and the site they came from (UTF-8, read leniently).
// Whatever cookies they yield, the json and netscape writers' texts read back
// as those cookies (see cookie_outputs.h).
#include "cookie_outputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = fuzz::SplitParts(fuzz::Utf16FromUtf8(data, size), 2);
  fuzz::CheckOutputs(InputFormat::setCookie, parts[0], parts[1]);
  return 0;
}
