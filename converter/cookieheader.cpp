// The cookie-header conversion: the header format into the records.
#include "cookieheader.h"

#include <exception>

#include "conversion.h"

std::u16string ConvertCookieHeader(std::u16string_view text, std::u16string_view site,
                                   const Clock& clock, const CodePage& codePage) {
  IgnoredProblems problems;
  StringSink sink;
  Conversion conversion(text,
                        {InputFormat::header, OutputFormat::records, site, clock, &codePage, problems,
                         /*windowRules=*/true},
                        sink);
  // A failure while handling the items (running out of memory) ends them;
  // the records made until then are still written.
  try {
    while (conversion.Step()) {
    }
  } catch (const std::exception&) {
  }
  conversion.Finish();
  return sink.Take();
}
