// Format names, detection by content, and the reader and writer of each
// format.
#include "formats/formats.h"

#include <algorithm>
#include <string>

#include "formats/headerreader.h"
#include "formats/headerwriter.h"
#include "formats/jsonreader.h"
#include "formats/jsonwriter.h"
#include "formats/listreader.h"
#include "formats/netscapereader.h"
#include "formats/netscapewriter.h"
#include "formats/playwrightwriter.h"
#include "formats/recordswriter.h"
#include "formats/setcookiereader.h"
#include "text/lines.h"
#include "text/text.h"

namespace {

template <class Format, size_t N>
std::optional<Format> Named(const std::pair<std::string_view, Format> (&names)[N],
                            std::string_view name) {
  for (const auto& [known, format] : names)
    if (known == name) return format;
  return std::nullopt;
}

bool IsCookiesTxtLine(std::u16string_view line) {
  constexpr std::u16string_view kHttpOnly = u"#HttpOnly_";
  if (line.starts_with(kHttpOnly)) line.remove_prefix(kHttpOnly.size());
  return !line.starts_with(u'#') && std::count(line.begin(), line.end(), u'\t') == 6;
}

}  // namespace

std::optional<InputFormat> InputFormatNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, InputFormat> kNames[] = {
      {"auto", InputFormat::automatic},  {"header", InputFormat::header},
      {"list", InputFormat::list},       {"json", InputFormat::json},
      {"netscape", InputFormat::netscape}, {"set-cookie", InputFormat::setCookie}};
  return Named(kNames, name);
}

std::optional<OutputFormat> OutputFormatNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, OutputFormat> kNames[] = {
      {"records", OutputFormat::records}, {"json", OutputFormat::json},
      {"netscape", OutputFormat::netscape}, {"header", OutputFormat::header},
      {"playwright", OutputFormat::playwright}};
  return Named(kNames, name);
}

InputFormat DetectFormat(std::u16string_view text) {
  const std::u16string_view content = Trim(text);
  if (content.starts_with(u'[') || content.starts_with(u'{')) return InputFormat::jsonOrList;
  Lines lines(content);
  std::u16string_view first;
  lines.Next(first);
  if (StartsWithNoCase(first, u"# Netscape HTTP Cookie File") ||
      StartsWithNoCase(first, u"# HTTP Cookie File"))
    return InputFormat::netscape;
  if (StartsWithNoCase(first, u"Set-Cookie:")) return InputFormat::setCookie;
  for (std::u16string_view line = first;; ) {
    if (IsCookiesTxtLine(line)) return InputFormat::netscape;
    if (!lines.Next(line)) break;
  }
  return InputFormat::header;
}

std::unique_ptr<CookieReader> OpenReader(InputFormat format, std::u16string_view text,
                                         const ReaderSetting& setting) {
  switch (format) {
    case InputFormat::header:
      return std::make_unique<HeaderReader>(text, setting.site, setting.clock);
    case InputFormat::list:
      return std::make_unique<ListReader>(text, setting.clock);
    case InputFormat::json:
      return std::make_unique<JsonReader>(text, setting.problems);
    case InputFormat::jsonOrList:
      return std::make_unique<JsonReader>(text, setting.problems, &setting.clock);
    case InputFormat::netscape:
      return std::make_unique<NetscapeReader>(text, setting.problems);
    case InputFormat::setCookie:
      return std::make_unique<SetCookieReader>(text, setting.site, setting.clock, setting.problems);
    case InputFormat::automatic:
      break;
  }
  return OpenReader(DetectFormat(text), text, setting);
}

std::unique_ptr<CookieWriter> OpenWriter(OutputFormat format, TextSink& sink, const Clock& clock,
                                         Problems& problems) {
  switch (format) {
    case OutputFormat::records: return std::make_unique<RecordsWriter>(sink, clock);
    case OutputFormat::json: return std::make_unique<JsonWriter>(sink);
    case OutputFormat::netscape: return std::make_unique<NetscapeWriter>(sink, problems);
    case OutputFormat::header: return std::make_unique<HeaderWriter>(sink, problems);
    case OutputFormat::playwright: return std::make_unique<PlaywrightWriter>(sink);
  }
  return nullptr;
}
