// One cookie per line of seven fields, taken only when curl, wget and
// Python's cookie jar would all read the line as that same cookie; any other
// line that is not a comment is skipped with its reason.
#include "formats/netscapereader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "formats/cookiestxtrules.h"
#include "text/text.h"

namespace {

constexpr std::u16string_view kHttpOnlyPrefix = u"#HttpOnly_";

std::optional<bool> Flag(std::u16string_view field) {
  if (field == u"TRUE") return true;
  if (field == u"FALSE") return false;
  return std::nullopt;
}

// Whole seconds, digits only: curl refuses a sign and stops at a ".", where
// wget reads a fraction and takes "1e3" or "0x10" for numbers.
std::optional<double> Expiry(std::u16string_view field) {
  if (field.empty() || field.size() > 16 || field.find_first_not_of(u"0123456789") != field.npos)
    return std::nullopt;
  uint64_t seconds = 0;
  for (const char16_t digit : field) seconds = seconds * 10 + (digit - u'0');
  if (seconds > static_cast<uint64_t>(kLatestCookiesTxtExpiry)) return std::nullopt;
  return static_cast<double>(seconds);
}

// A line that is a comment, one that is not a cookie line at all, and the
// reason for any other line not taken.
struct Comment {};
struct NotACookie {};
using LineReading = std::variant<Cookie, Comment, NotACookie, std::u16string_view>;

LineReading ReadLine(std::u16string_view line) {
  if (Trim(line).empty()) return Comment{};
  const size_t blanks = line.find_first_not_of(u" \t");
  const std::u16string_view start = line.substr(blanks);
  const bool httpOnly = start.starts_with(kHttpOnlyPrefix);
  // "#" after blanks and "#HttpOnly_" is a comment to all three readers.
  if (start.substr(httpOnly ? kHttpOnlyPrefix.size() : 0).starts_with(u'#')) return Comment{};
  if (blanks > 0)
    return u"a blank in front, which curl and wget skip and Python's cookie jar does not";
  if (StartsWithNoCase(line, u"Set-Cookie:")) return u"curl reads it as a Set-Cookie header";
  line.remove_prefix(httpOnly ? kHttpOnlyPrefix.size() : 0);
  std::array<std::u16string_view, 7> fields;
  size_t count = 0;
  for (size_t begin = 0;;) {
    if (count == fields.size()) return NotACookie{};  // more than seven fields
    const size_t tab = line.find(u'\t', begin);
    fields[count++] = line.substr(begin, tab == line.npos ? tab : tab - begin);
    if (tab == line.npos) break;
    begin = tab + 1;
  }
  if (count != fields.size()) return NotACookie{};
  const std::optional<bool> subdomains = Flag(fields[1]);
  const std::optional<bool> secure = Flag(fields[3]);
  if (!subdomains || !secure) return u"include-subdomains and secure must be TRUE or FALSE";
  Cookie cookie;
  cookie.domain = fields[0];
  if (*subdomains != cookie.domain.starts_with(u'.'))
    return u"include-subdomains must be TRUE exactly when the domain begins with \".\"";
  const std::optional<double> expiry = Expiry(fields[4]);
  if (!expiry) return u"the expiry must be whole seconds from 0 to 9007199254740992";
  if (const auto why = UnsharedFields(fields[0], fields[2], fields[5], fields[6])) return *why;
  if (const auto why = TooLongLine(start)) return *why;
  cookie.hostOnly = !*subdomains;
  cookie.httpOnly = httpOnly;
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
    LineReading reading = ReadLine(line);
    if (Cookie* read = std::get_if<Cookie>(&reading)) {
      cookie = std::move(*read);
      return true;
    }
    if (std::holds_alternative<NotACookie>(reading))
      problems_.Report(NotACookieLine(lines_.Number()));
    else if (const auto* why = std::get_if<std::u16string_view>(&reading))
      problems_.Report(SkippedLine(lines_.Number(), *why));
  }
  return false;
}
