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
enum class InputFormat { automatic, header, list, json, jsonOrList, netscape, setCookie };
enum class OutputFormat { records, json, netscape, header, playwright };

// "auto", "header", "list", "json", "netscape", "set-cookie"; nothing for
// any other name (jsonOrList has none).
std::optional<InputFormat> InputFormatNamed(std::string_view name);
// "records", "json", "netscape", "header", "playwright".
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);

// The format of `text` by its content: a cookies.txt first line or a line of
// seven TAB-separated fields gives netscape; text that begins with "[" or
// "{" gives jsonOrList; a first line that begins with "Set-Cookie:" gives
// setCookie; anything else header.
InputFormat DetectFormat(std::u16string_view text);

// Whether the format was added beside the window's two: its input of which
// nothing can be read is an error, not an empty result.
inline bool IsNewReader(InputFormat format) {
  return format != InputFormat::header && format != InputFormat::list;
}

// What a reader needs besides its text.
struct ReaderSetting {
  std::u16string_view site;  // header and set-cookie
  const Clock& clock;
  Problems& problems;
};

// The reader for `format` (not automatic: detect first) over `text`, which
// must outlive it.
std::unique_ptr<CookieReader> OpenReader(InputFormat format, std::u16string_view text,
                                         const ReaderSetting& setting);

std::unique_ptr<CookieWriter> OpenWriter(OutputFormat format, TextSink& sink, const Clock& clock,
                                         Problems& problems);
