// HAR reader fuzz target: the input is a HAR document (UTF-8, read
// leniently). Whatever cookies it yields, the json and netscape writers'
// texts read back as those cookies (see cookie_outputs.h).
#include "cookie_outputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckOutputs(InputFormat::har, fuzz::Utf16FromUtf8(data, size));
  return 0;
}
