// The field rules of cookies.txt: what curl, wget and Python's cookie jar
// read alike.
#include "formats/cookiestxtrules.h"

#include <algorithm>
#include <initializer_list>

namespace {

// C0, DEL and C1: curl and wget cut a line at NUL, CR or LF, Python at a
// lone CR, and all of them split at TAB.
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// White space as Python's str.strip() removes it before looking for "#" or
// "$" (the controls among it are refused anyway).
bool IsPythonSpace(char16_t c) {
  return c == u' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Whether `domain` is an IPv6 literal, the one place a ":" belongs.
bool IsBracketed(std::u16string_view domain) {
  return domain.starts_with(u'[') && domain.ends_with(u']');
}

}  // namespace

std::optional<std::u16string_view> UnsharedFields(std::u16string_view domain,
                                                  std::u16string_view path,
                                                  std::u16string_view name,
                                                  std::u16string_view value) {
  for (const std::u16string_view field : {domain, path, name, value})
    if (std::any_of(field.begin(), field.end(), IsControl))
      return u"a control character (TAB, line break, NUL...) in a field, where curl, wget and "
             u"Python's cookie jar each end the line or the field elsewhere";
  if (domain.empty()) return u"it has no domain";
  // curl and wget drop one leading dot; what follows must stand on its own.
  const std::u16string_view bare = domain.starts_with(u'.') ? domain.substr(1) : domain;
  if (bare.empty() || bare.starts_with(u'.'))
    return u"a domain of dots (\".\" alone or \"..\" in front), which curl and wget read without "
           u"one";
  if (bare.starts_with(u'#') || bare.starts_with(u'$') || IsPythonSpace(bare.front()))
    return u"a domain that begins with \"#\", \"$\" or a blank, which some readers of cookies.txt "
           u"take for a comment";
  if (bare.find(u':') != bare.npos && !IsBracketed(bare))
    return u"a \":\" in the domain, which curl reads as a header line and wget as a port";
  if (!path.starts_with(u'/'))
    return u"a path that does not begin with \"/\", which curl reads as another";
  if (name.empty()) return u"no name, where Python's cookie jar takes the value for the name";
  return std::nullopt;
}

std::optional<std::u16string_view> TooLongLine(std::u16string_view line) {
  size_t bytes = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00 &&
                      line[i + 1] <= 0xDFFF;
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
    i += pair;
  }
  if (bytes <= kLongestCookiesTxtLine) return std::nullopt;
  return u"a line longer than the 4,997 bytes curl reads";
}
