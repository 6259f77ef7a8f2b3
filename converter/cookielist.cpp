// The cookie-list conversion: the list format into the records.
#include "cookielist.h"

#include "conversion.h"

std::u16string ConvertCookieList(std::u16string_view text, const Clock& clock,
                                 const CodePage& codePage) {
  IgnoredProblems problems;
  StringSink sink;
  Conversion conversion(text,
                        {InputFormat::list, OutputFormat::records, u"", clock, &codePage, problems,
                         /*windowRules=*/true},
                        sink);
  // Step advances the conversion piece by piece; the empty loop runs it until it reports nothing
  // left, and only then does Finish give the outcome.
  while (conversion.Step()) {
  }
  // Only the notCookies outcome swaps in the message; any other outcome returns what the sink
  // collected.
  if (conversion.Finish() == Outcome::notCookies) return std::u16string(kNotJsonMessage);
  return sink.Take();
}
