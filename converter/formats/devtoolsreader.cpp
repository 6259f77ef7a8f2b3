// A row is cut at its separator; the columns are found by the header row's
// names when there is one.
#include "formats/devtoolsreader.h"

#include <optional>
#include <vector>

#include "text/isodate.h"
#include "text/text.h"

namespace {

// Kept in the order of Column, so kColumnNames[c] is the header text of column c. A header cell is
// matched by prefix, so "Expires / Max-Age" counts as Expires; cells such as "Priority" match no
// name and are ignored.
constexpr std::u16string_view kColumnNames[] = {u"Name",   u"Value",    u"Domain",
                                                u"Path",   u"Expires",  u"Size",
                                                u"HttpOnly", u"Secure", u"SameSite"};

// The separator is TAB if the line holds any TAB, and comma otherwise, so a comma inside a TAB row
// stays in its field. Every field is trimmed, and a line with no separator gives a single field.
std::vector<std::u16string_view> Fields(std::u16string_view line) {
  const char16_t separator = line.find(u'\t') != std::u16string_view::npos ? u'\t' : u',';
  std::vector<std::u16string_view> fields;
  for (size_t start = 0;;) {
    const size_t end = line.find(separator, start);
    fields.push_back(Trim(line.substr(start, end == std::u16string_view::npos ? end : end - start)));
    if (end == std::u16string_view::npos) return fields;
    start = end + 1;
  }
}

// The copied table marks a set flag with "✓"; an empty or any other cell is unset.
bool IsSet(std::u16string_view flag) { return flag == u"\u2713" || EqualsNoCase(flag, u"true"); }

// An empty or unknown cell reads as unspecified, not as an error.
SameSite SameSiteOf(std::u16string_view text) {
  if (EqualsNoCase(text, u"None")) return SameSite::noRestriction;
  if (EqualsNoCase(text, u"Lax")) return SameSite::lax;
  if (EqualsNoCase(text, u"Strict")) return SameSite::strict;
  return SameSite::unspecified;
}

}  // namespace

bool DevToolsReader::Next(Cookie& cookie) {
  for (std::u16string_view line; lines_.Next(line);) {
    if (Trim(line).empty()) continue;
    const std::vector<std::u16string_view> fields = Fields(line);
    // A header row only remaps columns and yields no cookie. Each column takes the last cell that
    // starts with its name; a column the header lacks keeps its earlier index.
    if (fields.size() > 2 && fields[0] == u"Name" && fields[1] == u"Value") {
      for (size_t column = 0; column < columns; ++column)
        for (size_t field = 0; field < fields.size(); ++field)
          if (fields[field].starts_with(kColumnNames[column])) where_[column] = field;
      continue;
    }
    // A row shorter than the mapped index reads that column as empty rather than failing.
    auto field = [&](Column column) {
      return where_[column] < fields.size() ? fields[where_[column]] : std::u16string_view();
    };
    const std::u16string_view expires = field(Column::expires);
    const std::optional<double> at = IsoDateSeconds(expires);
    const bool session = expires.empty() || EqualsNoCase(expires, u"Session");
    // An expiry that is neither empty, "Session" nor an ISO date fails the row, as does a missing
    // name or domain; the problem carries the row's line number.
    if (field(Column::name).empty() || field(Column::domain).empty() || (!session && !at)) {
      problems_.Report(NotACookieLine(lines_.Number()));
      continue;
    }
    cookie = Cookie();
    cookie.name = field(Column::name);
    cookie.value = field(Column::value);
    cookie.domain = field(Column::domain);
    // The domain keeps its leading dot; only hostOnly records what the dot means.
    cookie.hostOnly = !cookie.domain.starts_with(u'.');
    if (!field(Column::path).empty()) cookie.path = field(Column::path);
    cookie.session = session;
    cookie.expiry = session ? 0 : *at;
    cookie.httpOnly = IsSet(field(Column::httpOnly));
    cookie.secure = IsSet(field(Column::secure));
    cookie.sameSite = SameSiteOf(field(Column::sameSite));
    return true;
  }
  return false;
}
