// Format names, detection by content, and the reader and writer of each
// format.
#include "formats/formats.h"

#include "formats/detection.h"

#include <algorithm>
#include <string>

#include "formats/devtoolsreader.h"
#include "formats/harreader.h"
#include "formats/headerreader.h"
#include "formats/headerwriter.h"
#include "formats/jsonreader.h"
#include "formats/jsonwriter.h"
#include "formats/listreader.h"
#include "formats/lwpreader.h"
#include "formats/lwpwriter.h"
#include "formats/netscapereader.h"
#include "formats/netscapewriter.h"
#include "formats/playwrightwriter.h"
#include "formats/recordswriter.h"
#include "formats/setcookiereader.h"
#include "text/lines.h"
#include "text/text.h"

namespace {

// Compares whole names, since four-iterator std::equal also checks the lengths, and ignores ASCII
// case. For example, "Set-Cookie" finds set-cookie, but "net" does not find netscape.
template <class Format, size_t N>
std::optional<Format> Named(const std::pair<std::string_view, Format> (&names)[N],
                            std::string_view name) {
  for (const auto& [known, format] : names)
    if (std::equal(known.begin(), known.end(), name.begin(), name.end(),
                   [](char a, char b) { return LowerAscii(a) == LowerAscii(b); }))
      return format;
  // An empty or unknown name gives nothing, and the caller decides how to report it.
  return std::nullopt;
}

}  // namespace

std::optional<InputFormat> InputFormatNamed(std::string_view name) {
  // jsonOrList has no entry, so only detection can produce it.
  static constexpr std::pair<std::string_view, InputFormat> kNames[] = {
      {"auto", InputFormat::automatic},  {"header", InputFormat::header},
      {"list", InputFormat::list},       {"json", InputFormat::json},
      {"netscape", InputFormat::netscape}, {"set-cookie", InputFormat::setCookie},
      {"lwp", InputFormat::lwp},         {"har", InputFormat::har},
      {"devtools", InputFormat::devtools}};
  return Named(kNames, name);
}

std::optional<OutputFormat> OutputFormatNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, OutputFormat> kNames[] = {
      {"records", OutputFormat::records}, {"json", OutputFormat::json},
      {"netscape", OutputFormat::netscape}, {"header", OutputFormat::header},
      {"playwright", OutputFormat::playwright}, {"lwp", OutputFormat::lwp}};
  return Named(kNames, name);
}

std::unique_ptr<CookieReader> OpenReader(InputFormat format, std::u16string_view text,
                                         const ReaderSetting& setting) {
  switch (format) {
    case InputFormat::header:
      // byLine is the opposite of windowRules. By the window's rules the text is one header;
      // otherwise each line is read as its own header.
      return std::make_unique<HeaderReader>(text, setting.site, setting.clock,
                                            /*byLine=*/!setting.windowRules);
    case InputFormat::list:
      return std::make_unique<ListReader>(text, setting.clock);
    case InputFormat::json:
      return std::make_unique<JsonReader>(text, setting.problems);
    case InputFormat::jsonOrList:
      // This is the only case that hands JsonReader the clock, and it is passed by address.
      return std::make_unique<JsonReader>(text, setting.problems, &setting.clock);
    case InputFormat::netscape:
      return std::make_unique<NetscapeReader>(text, setting.problems);
    case InputFormat::setCookie:
      return std::make_unique<SetCookieReader>(text, setting.site, setting.clock, setting.problems);
    case InputFormat::lwp:
      return std::make_unique<LwpReader>(text, setting.problems);
    case InputFormat::har:
      return std::make_unique<HarReader>(text, setting.problems);
    case InputFormat::devtools:
      return std::make_unique<DevToolsReader>(text, setting.problems);
    // Falls through to detection below.
    case InputFormat::automatic:
      break;
  }
  // Recurses at most once, because the detection shown never returns automatic.
  return OpenReader(DetectFormat(text), text, setting);
}

std::unique_ptr<CookieWriter> OpenWriter(OutputFormat format, TextSink& sink, const Clock& clock,
                                         Problems& problems) {
  switch (format) {
    case OutputFormat::records: return std::make_unique<RecordsWriter>(sink, clock);
    case OutputFormat::json: return std::make_unique<JsonWriter>(sink, problems);
    case OutputFormat::netscape: return std::make_unique<NetscapeWriter>(sink, problems);
    case OutputFormat::header: return std::make_unique<HeaderWriter>(sink, problems);
    case OutputFormat::playwright: return std::make_unique<PlaywrightWriter>(sink, clock, problems);
    case OutputFormat::lwp: return std::make_unique<LwpWriter>(sink, problems);
  }
  // Reached only for a value outside the enumerators; callers get null instead of a writer.
  return nullptr;
}
