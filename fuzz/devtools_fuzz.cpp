// DevTools table reader fuzz target: the input is rows of the cookie table
// as DevTools copies them (UTF-8, read leniently). Whatever cookies they
// yield, the json and netscape writers' texts read back as those cookies
// (see cookie_outputs.h).
#include "cookie_outputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckOutputs(InputFormat::devtools, fuzz::Utf16FromUtf8(data, size));
  return 0;
}
