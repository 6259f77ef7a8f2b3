// How curl 7.88, wget 1.21 and Python 3.11's MozillaCookieJar each read one
// cookies.txt line, modelled from what they do (see tests/clients/
// cookiestxt_test.py, which runs the programs themselves): the cookie each
// would hold, or nothing for a line it passes over. A line that Python fails
// on, and so fails the whole file, is nothing too; curl tells through
// `header` a line it reads as a Set-Cookie header.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookie.h"

namespace fuzz {

// A cookie as a reader of cookies.txt holds it: the domain without the
// leading dot those readers drop, the expiry in whole seconds (0: session).
struct TxtCookie {
  std::u16string domain;
  bool subdomains = false;
  std::u16string path;
  bool secure = false;
  double expiry = 0;
  std::u16string name;
  std::u16string value;
  bool httpOnly = false;
  bool operator==(const TxtCookie&) const = default;
};

// `c` as every reader must hold it from the line written for it, expiry
// `seconds`.
inline TxtCookie TxtOf(const Cookie& c, double seconds) {
  const std::u16string_view domain(c.domain);
  return {std::u16string(domain.substr(domain.starts_with(u'.') ? 1 : 0)),
          domain.starts_with(u'.'), c.path, c.secure, c.session ? 0 : seconds, c.name, c.value,
          c.httpOnly};
}

inline constexpr std::u16string_view kHttpOnly = u"#HttpOnly_";

inline char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

// Equal but for the case of ASCII letters, as curl compares words.
inline bool NoCaseEqual(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The UTF-8 length of `text`; a surrogate counts 2, so a pair counts 4.
inline size_t Utf8Bytes(std::u16string_view text) {
  size_t bytes = 0;
  for (const char16_t c : text) bytes += c < 0x80 ? 1 : c < 0x800 || (c >= 0xD800 && c < 0xE000) ? 2 : 3;
  return bytes;
}

// The text up to its first NUL: curl and wget read C strings.
inline std::u16string_view UpToNul(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

inline std::optional<double> Digits(std::u16string_view text) {
  if (text.empty() || text.find_first_not_of(u"0123456789") != text.npos) return std::nullopt;
  double value = 0;
  for (const char16_t d : text) value = value * 10 + (d - u'0');
  return value;
}

// curl: a "Set-Cookie:" line is a header; blanks in front skipped;
// "#HttpOnly_"; fields split by strtok, so that empty fields vanish; a path
// of TRUE or FALSE is taken for a missing one; flags without case; lines of
// 4,999 bytes or more skipped.
inline std::optional<TxtCookie> CurlReads(std::u16string_view line, bool& header) {
  header = false;
  if (Utf8Bytes(line) + 1 > 4999 || line.find(u'\0') != line.npos) return std::nullopt;
  if (line.size() >= 11 && NoCaseEqual(line.substr(0, 11), u"Set-Cookie:")) {
    header = true;
    return std::nullopt;
  }
  line.remove_prefix(std::min(line.find_first_not_of(u" \t"), line.size()));
  TxtCookie c;
  if (line.starts_with(kHttpOnly)) {
    c.httpOnly = true;
    line.remove_prefix(kHttpOnly.size());
  }
  if (line.starts_with(u'#')) return std::nullopt;
  line = line.substr(0, line.find_first_of(u"\r\n"));
  std::vector<std::u16string_view> tokens;
  for (size_t start = 0; start < line.size();) {
    const size_t tab = std::min(line.find(u'\t', start), line.size());
    if (tab > start) tokens.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  if (tokens.size() >= 3 && (tokens[2] == u"TRUE" || tokens[2] == u"FALSE"))
    tokens.insert(tokens.begin() + 2, u"/");
  if (tokens.size() == 6) tokens.push_back(u"");
  if (tokens.size() != 7) return std::nullopt;
  c.domain = tokens[0].substr(tokens[0].starts_with(u'.') ? 1 : 0);
  c.subdomains = NoCaseEqual(tokens[1], u"TRUE");
  c.path = tokens[2];
  c.secure = NoCaseEqual(tokens[3], u"TRUE");
  std::u16string_view expiry = tokens[4];
  expiry.remove_prefix(std::min(expiry.find_first_not_of(u" \t"), expiry.size()));
  if (expiry.starts_with(u'+')) expiry.remove_prefix(1);
  const std::optional<double> seconds = Digits(expiry.substr(0, expiry.find_first_not_of(u"0123456789")));
  if (!seconds || *seconds >= 0x1p63) return std::nullopt;
  c.expiry = *seconds;
  c.name = tokens[5];
  c.value = tokens[6];
  return c;
}

// wget: leading white space skipped; any "#" a comment, "#HttpOnly_" too;
// six non-empty TAB-ended fields, the value the rest with a CR dropped;
// flags exactly TRUE; "host:port" read as a port; the expiry through a
// double, garbage taken for a past moment.
inline std::optional<TxtCookie> WgetReads(std::u16string_view line) {
  line = UpToNul(line);
  line.remove_prefix(std::min(line.find_first_not_of(u" \t\n\v\f\r"), line.size()));
  if (line.empty() || line.starts_with(u'#')) return std::nullopt;
  std::u16string_view fields[6];
  for (std::u16string_view& field : fields) {
    const size_t tab = line.find(u'\t');
    if (tab == 0 || tab == line.npos) return std::nullopt;
    field = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  if (line.ends_with(u'\r')) line.remove_suffix(1);
  TxtCookie c;
  std::u16string_view domain = fields[0];
  if (const size_t colon = domain.find(u':'); colon != domain.npos &&
      domain.find_first_not_of(u"0123456789", colon + 1) == domain.npos)
    domain = domain.substr(0, colon);
  c.domain = domain.substr(domain.starts_with(u'.') ? 1 : 0);
  c.subdomains = fields[1] == u"TRUE";
  c.path = fields[2];
  c.secure = fields[3] == u"TRUE";
  // Only plain digits are modelled; anything else is not held alike.
  const std::optional<double> seconds = Digits(fields[4]);
  if (!seconds || *seconds >= 0x1p63) return std::nullopt;
  c.expiry = *seconds;
  c.name = fields[5];
  c.value = line;
  return c;
}

inline bool IsPythonSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Python: a lone CR ends a line; "#HttpOnly_"; after white space "#" or "$"
// is a comment; exactly seven fields, flags exactly TRUE, TRUE exactly with
// a leading dot, the expiry through a double; anything else fails the file.
inline std::optional<TxtCookie> PythonReads(std::u16string_view line) {
  if (line.find(u'\r') != line.npos) return std::nullopt;
  TxtCookie c;
  if (line.starts_with(kHttpOnly)) {
    c.httpOnly = true;
    line.remove_prefix(kHttpOnly.size());
  }
  size_t first = 0;
  while (first < line.size() && IsPythonSpace(line[first])) ++first;
  if (first == line.size() || line[first] == u'#' || line[first] == u'$') return std::nullopt;
  std::vector<std::u16string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find(u'\t', start);
    fields.push_back(line.substr(start, tab == line.npos ? line.npos : tab - start));
    if (tab == line.npos) break;
    start = tab + 1;
  }
  if (fields.size() != 7 || fields[5].empty()) return std::nullopt;
  c.subdomains = fields[1] == u"TRUE";
  if (c.subdomains != fields[0].starts_with(u'.')) return std::nullopt;
  c.domain = fields[0].substr(c.subdomains ? 1 : 0);
  c.path = fields[2];
  c.secure = fields[3] == u"TRUE";
  const std::optional<double> seconds = Digits(fields[4]);
  if (!seconds) return std::nullopt;
  c.expiry = *seconds;
  c.name = fields[5];
  c.value = fields[6];
  return c;
}

// Whether curl, wget and Python all hold `expected` from `line` (wget holds
// no HTTP-only cookie; domains compared without ASCII case).
inline bool AllRead(std::u16string_view line, const TxtCookie& expected) {
  bool header = false;
  const auto same = [&](const std::optional<TxtCookie>& read) {
    return read && NoCaseEqual(read->domain, expected.domain) &&
           TxtCookie{expected.domain, read->subdomains, read->path, read->secure, read->expiry,
                     read->name, read->value, read->httpOnly} == expected;
  };
  const std::optional<TxtCookie> wget = WgetReads(line);
  return same(CurlReads(line, header)) && !header && same(PythonReads(line)) &&
         (expected.httpOnly ? !wget : same(wget));
}

}  // namespace fuzz
