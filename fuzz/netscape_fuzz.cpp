// Netscape reader fuzz target: the input is a cookies.txt text (UTF-8, read
// leniently). Each line the reader takes, curl, wget and Python's cookie jar
// all read as the same cookie (cookiestxt_grammars.h); whatever cookies it
// yields, the json and netscape writers' texts read back as those cookies
// (see cookie_outputs.h).
#include "cookie_outputs.h"
#include "cookiestxt_grammars.h"

#include "formats/netscapereader.h"

namespace {

void CheckLinesTaken(const std::u16string& text) {
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(u'\n', start), text.size());
    const std::u16string_view raw = std::u16string_view(text).substr(start, end - start);
    start = end + 1;
    fuzz::CountedProblems problems;
    NetscapeReader reader(raw, problems);
    Cookie cookie;
    if (!reader.Next(cookie)) continue;
    // A CR before the line end is a line end to all three.
    const std::u16string_view line = raw.substr(0, raw.size() - (raw.ends_with(u'\r') ? 1 : 0));
    FUZZ_CHECK(fuzz::AllRead(line, fuzz::TxtOf(cookie, cookie.expiry)),
               "line " + fuzz::Printable(line) + "\n" + fuzz::Describe(cookie));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = fuzz::Utf16FromUtf8(data, size);
  CheckLinesTaken(text);
  fuzz::CheckOutputs(InputFormat::netscape, text);
  return 0;
}
