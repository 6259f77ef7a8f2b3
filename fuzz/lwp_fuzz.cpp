// LWP reader fuzz target: the input is an LWP cookie file (UTF-8, read
// leniently). Whatever cookies it yields, the json and netscape writers'
// texts read back as those cookies (see cookie_outputs.h), and the lwp
// writer's text reads back as the same cookies.
#include "cookie_outputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = fuzz::Utf16FromUtf8(data, size);
  fuzz::CheckOutputs(InputFormat::lwp, text);
  fuzz::CheckRoundTrip(InputFormat::lwp, OutputFormat::lwp, text);
  return 0;
}
