// The cookie-list conversion: trim, filter through the code page, then the
// list reader into the records writer.
#include "converter/cookielist.h"

#include "converter/codepagefilter.h"
#include "converter/listreader.h"
#include "converter/recordswriter.h"
#include "converter/text.h"

std::u16string ConvertCookieList(std::u16string_view text, const Clock& clock,
                                 const CodePage& codePage) {
  const std::u16string input = FilterText(codePage, Trim(text));
  ListReader reader(input, /*clock=*/nullptr);
  StringSink sink;
  RecordsWriter writer(sink, clock);
  CopyCookies(reader, writer);
  if (reader.Rejected()) return std::u16string(kNotJsonMessage);
  writer.Finish();
  return sink.Take();
}
