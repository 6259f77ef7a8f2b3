// The formats by name, how the input's format is told from its content, and
// the reader or writer for each.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "clock.h"
#include "cookiestream.h"

// jsonOrList is what detection makes of JSON text: elements with "Domain" by
// the window's list rules, the others as an extension's export.
enum class InputFormat {
  automatic, header, list, json, jsonOrList, netscape, setCookie, lwp, har, devtools
};
enum class OutputFormat { records, json, netscape, header, playwright, lwp };

// "auto", "header", "list", "json", "netscape", "set-cookie", "lwp", "har",
// "devtools", in any case; nothing for any other name (jsonOrList has none).
std::optional<InputFormat> InputFormatNamed(std::string_view name);
// "records", "json", "netscape", "header", "playwright", "lwp", in any case.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);

// The format of `text` by its content (formats/detection.h tells how).
InputFormat DetectFormat(std::u16string_view text);

// Whether the format's cookies take their domain from the site.
inline bool NeedsSite(InputFormat format) {
  return format == InputFormat::header || format == InputFormat::setCookie;
}

// What a reader needs besides its text.
struct ReaderSetting {
  std::u16string_view site;  // header and set-cookie
  const Clock& clock;
  Problems& problems;
  bool windowRules = false;  // header text as the window reads it: one header, not a line each
};

// The reader for `format` (not automatic: detect first) over `text`, which
// must outlive it.
std::unique_ptr<CookieReader> OpenReader(InputFormat format, std::u16string_view text,
                                         const ReaderSetting& setting);

std::unique_ptr<CookieWriter> OpenWriter(OutputFormat format, TextSink& sink, const Clock& clock,
                                         Problems& problems);
