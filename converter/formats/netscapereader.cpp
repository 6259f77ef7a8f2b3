// One cookie per line of seven fields. Include-subdomains TRUE means the
// domain starts with "." (one is put in front when missing), so that a
// host-only cookie is exactly one whose domain has none.
#include "formats/netscapereader.h"

#include <array>
#include <optional>

#include "text/numbertext.h"
#include "text/text.h"

namespace {

constexpr std::u16string_view kHttpOnlyPrefix = u"#HttpOnly_";

std::optional<bool> Flag(std::u16string_view field) {
  if (EqualsNoCase(field, u"TRUE")) return true;
  if (EqualsNoCase(field, u"FALSE")) return false;
  return std::nullopt;
}

// The cookie of one cookie line, or nothing when the line is not one.
std::optional<Cookie> CookieOfLine(std::u16string_view line) {
  Cookie cookie;
  if (line.substr(0, kHttpOnlyPrefix.size()) == kHttpOnlyPrefix) {
    cookie.httpOnly = true;
    line.remove_prefix(kHttpOnlyPrefix.size());
  }
  std::array<std::u16string_view, 7> fields;
  size_t count = 0;
  for (size_t start = 0;;) {
    if (count == fields.size()) return std::nullopt;  // more than seven fields
    const size_t tab = line.find(u'\t', start);
    fields[count++] = line.substr(start, tab == std::u16string_view::npos ? tab : tab - start);
    if (tab == std::u16string_view::npos) break;
    start = tab + 1;
  }
  if (count != fields.size()) return std::nullopt;
  const std::optional<bool> subdomains = Flag(fields[1]);
  const std::optional<bool> secure = Flag(fields[3]);
  const std::optional<double> expiry =
      fields[4].empty() ? std::optional<double>(0) : NumberOfText(fields[4]);
  if (!subdomains || !secure || !expiry) return std::nullopt;
  cookie.domain = fields[0];
  if (*subdomains && !cookie.domain.starts_with(u'.')) cookie.domain.insert(0, 1, u'.');
  cookie.hostOnly = !cookie.domain.starts_with(u'.');
  cookie.path = fields[2];
  cookie.secure = *secure;
  cookie.session = *expiry == 0;
  cookie.expiry = *expiry;
  cookie.name = fields[5];
  cookie.value = fields[6];
  return cookie;
}

}  // namespace

bool NetscapeReader::Next(Cookie& cookie) {
  for (std::u16string_view line; lines_.Next(line);) {
    const bool comment = line.starts_with(u'#') && !line.starts_with(kHttpOnlyPrefix);
    if (comment || Trim(line).empty()) continue;
    if (std::optional<Cookie> read = CookieOfLine(line)) {
      cookie = std::move(*read);
      return true;
    }
    problems_.Report(NotACookieLine(lines_.Number()));
  }
  return false;
}
