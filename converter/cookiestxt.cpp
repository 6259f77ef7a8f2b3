// The records are the extension export's shape, so the json reader reads
// them back and the netscape writer writes them.
#include "cookiestxt.h"

#include "formats/jsonreader.h"
#include "formats/netscapewriter.h"

std::optional<std::u16string> CookiesTxtOfRecords(std::u16string_view records, Problems& problems) {
  JsonReader reader(records, problems);
  StringSink sink;
  NetscapeWriter writer(sink, problems);
  const size_t count = CopyCookies(reader, writer);
  if (reader.Rejected() || count == 0) return std::nullopt;
  writer.Finish();
  return sink.Take();
}
