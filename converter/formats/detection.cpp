// Detection reads the text once, a line at a time, and stops at the first
// line that names its format for certain.
#include "formats/detection.h"

#include <algorithm>
#include <vector>

#include "text/httplines.h"
#include "text/lines.h"
#include "text/text.h"

namespace {

bool IsCookiesTxtLine(std::u16string_view line) {
  constexpr std::u16string_view kHttpOnly = u"#HttpOnly_";
  if (line.starts_with(kHttpOnly)) line.remove_prefix(kHttpOnly.size());
  return !line.starts_with(u'#') && std::count(line.begin(), line.end(), u'\t') == 6;
}

bool IsDigits(std::u16string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A row of the DevTools cookie table: Name, Value, Domain, Path,
// Expires / Max-Age, Size, and the flags after them.
bool IsDevToolsRow(std::u16string_view line) {
  const char16_t separator = line.find(u'\t') != std::u16string_view::npos ? u'\t' : u',';
  std::vector<std::u16string_view> fields;
  for (size_t start = 0; fields.size() < 6;) {
    const size_t end = line.find(separator, start);
    fields.push_back(Trim(line.substr(start, end == std::u16string_view::npos ? end : end - start)));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  if (fields.size() < 6) return false;
  if (fields[0] == u"Name" && fields[1] == u"Value" && fields[2] == u"Domain") return true;
  return fields[3].starts_with(u'/') && IsDigits(fields[5]);
}

// Whether a line holds a name=value pair whose name could be a cookie's.
bool HoldsPair(std::u16string_view line) {
  while (!line.empty()) {
    const size_t semicolon = line.find(u';');
    const std::u16string_view item = Trim(line.substr(0, semicolon));
    const size_t equals = item.find(u'=');
    if (equals != 0 && equals != std::u16string_view::npos &&
        std::all_of(item.begin(), item.begin() + static_cast<ptrdiff_t>(equals),
                    [](char16_t c) { return c >= 0x80 || IsTokenChar(c); }))
      return true;
    if (semicolon == std::u16string_view::npos) break;
    line.remove_prefix(semicolon + 1);
  }
  return false;
}

// Whether the JSON object text's first member is "log", as in a HAR file.
bool IsHar(std::u16string_view json) {
  json.remove_prefix(1);
  return Trim(json).starts_with(u"\"log\"");
}

}  // namespace

Detection DetectInput(std::u16string_view text) {
  const std::u16string_view content = Trim(text);
  if (content.empty()) return {InputFormat::header, u"the input is empty"};
  if (content.starts_with(u'{') && IsHar(content)) return {InputFormat::har, {}};
  if (content.starts_with(u'[') || content.starts_with(u'{')) return {InputFormat::jsonOrList, {}};
  Lines lines(content);
  std::u16string_view first;
  lines.Next(first);
  if (StartsWithNoCase(first, u"# Netscape HTTP Cookie File") ||
      StartsWithNoCase(first, u"# HTTP Cookie File"))
    return {InputFormat::netscape, {}};
  if (StartsWithNoCase(first, u"#LWP-Cookies-")) return {InputFormat::lwp, {}};
  if (StartsWithNoCase(first, u"Set-Cookie:")) return {InputFormat::setCookie, {}};
  bool headers = false;  // start or header lines without cookies
  bool pairs = false;
  for (std::u16string_view line = first;;) {
    if (StartsWithNoCase(line, u"Set-Cookie3:")) return {InputFormat::lwp, {}};
    if (IsCookiesTxtLine(line)) return {InputFormat::netscape, {}};
    if (IsDevToolsRow(line)) return {InputFormat::devtools, {}};
    line = Trim(line);
    const std::optional<std::u16string_view> header = HeaderLineName(line);
    if (header && EqualsNoCase(*header, u"Set-Cookie")) return {InputFormat::setCookie, {}};
    if (header && EqualsNoCase(*header, u"Cookie")) return {InputFormat::header, {}};
    if (header || IsStartLine(line))
      headers = true;
    else if (!line.starts_with(u'#') && HoldsPair(line))
      pairs = true;
    if (!lines.Next(line)) break;
  }
  if (pairs) return {InputFormat::header, {}};
  return {InputFormat::header, headers ? u"the input is HTTP headers without a Cookie or Set-Cookie line"
                                       : u"the input is text without a name=value pair"};
}

InputFormat DetectFormat(std::u16string_view text) { return DetectInput(text).format; }
