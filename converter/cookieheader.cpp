// The cookie-header conversion: trim, filter through the code page, then the
// header reader into the records writer.
#include "converter/cookieheader.h"

#include <exception>

#include "converter/codepagefilter.h"
#include "converter/headerreader.h"
#include "converter/recordswriter.h"
#include "converter/text.h"

std::u16string ConvertCookieHeader(std::u16string_view text, std::u16string_view site,
                                   const Clock& clock, const CodePage& codePage) {
  const std::u16string cookies = FilterText(codePage, Trim(text));
  HeaderReader reader(cookies, codePage.Filter(Trim(site)), /*implied=*/nullptr);
  StringSink sink;
  RecordsWriter writer(sink, clock);
  // A failure while handling the items (running out of memory) ends them;
  // the records made until then are still written.
  try {
    CopyCookies(reader, writer);
  } catch (const std::exception&) {
  }
  writer.Finish();
  return sink.Take();
}
