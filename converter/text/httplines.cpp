// Header names are tokens; a start line has a method or "HTTP/" with its
// version in a known place.
#include "text/httplines.h"

#include "text/text.h"

bool IsTokenChar(char16_t c) {
  constexpr std::u16string_view kMarks = u"!#$%&'*+-.^_`|~";
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         kMarks.find(c) != std::u16string_view::npos;
}

std::optional<std::u16string_view> HeaderLineName(std::u16string_view line) {
  size_t end = line.starts_with(u':') ? 1 : 0;
  const size_t start = end;
  while (end < line.size() && IsTokenChar(line[end])) ++end;
  if (end == start || end == line.size() || line[end] != u':') return std::nullopt;
  return line.substr(0, end);
}

bool IsStartLine(std::u16string_view line) {
  if (StartsWithNoCase(line, u"HTTP/")) return true;  // a status line
  // A request line: a method of capitals, a target, then the version.
  size_t method = 0;
  while (method < line.size() && line[method] >= u'A' && line[method] <= u'Z') ++method;
  if (method == 0 || method == line.size() || line[method] != u' ') return false;
  const size_t version = line.rfind(u' ');
  return version > method && line.substr(version + 1).starts_with(u"HTTP/");
}

std::u16string_view CookiePartOfLine(std::u16string_view line, std::u16string_view headerName) {
  if (IsStartLine(line)) return {};
  const std::optional<std::u16string_view> name = HeaderLineName(line);
  if (!name) return line;
  return EqualsNoCase(*name, headerName) ? Trim(line.substr(name->size() + 1)) : std::u16string_view();
}
