// Taking a Set-Cookie value apart. Blanks here are spaces and TABs only:
// any other control character has ended the reading before.
#include "setcookieline.h"

#include <limits>

#include "text/cookiedate.h"
#include "text/text.h"

namespace {

// Both limits are in UTF-8 bytes: a name and value over the first reject the whole line, while an
// attribute value over the second drops only that attribute.
constexpr size_t kMaxNameAndValue = 4096;
constexpr size_t kMaxAttributeValue = 1024;

// TAB is a blank here, not a control character, so a line holding one is still read.
constexpr bool IsControl(char16_t c) { return (c < 0x20 && c != u'\t') || c == 0x7F; }

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// The text before the first `c` (all of it when there is none), and `rest`
// left after that `c`.
std::u16string_view CutAt(std::u16string_view& rest, char16_t c) {
  const size_t at = rest.find(c);
  const std::u16string_view part = rest.substr(0, at);
  rest = at == std::u16string_view::npos ? std::u16string_view() : rest.substr(at + 1);
  return part;
}

SameSite SameSiteOf(std::u16string_view value) {
  if (EqualsNoCase(value, u"strict")) return SameSite::strict;
  if (EqualsNoCase(value, u"lax")) return SameSite::lax;
  if (EqualsNoCase(value, u"none")) return SameSite::noRestriction;
  return SameSite::unspecified;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Max-Age: digits with an optional "-" in front, or a "+" as Chromium
// takes it; beyond 64 bits it is held to the largest (or smallest) value,
// and `tooLarge` says so.
std::optional<int64_t> MaxAgeOf(std::u16string_view value, bool& tooLarge) {
  // Examples: "-30" gives -30 and "+5" gives 5, while "", "-", "1.5" and "12a" give no value.
  const bool negative = value.starts_with(u'-');
  if (negative || value.starts_with(u'+')) value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  int64_t seconds = 0;
  for (const char16_t c : value) {
    if (!IsDigit(c)) return std::nullopt;
    const int digit = c - u'0';
    // Checked before multiplying, so seconds never overflows; once too large it stays at the
    // largest value, the remaining characters are only checked to be digits, and a "-" makes it
    // the negated largest.
    if (seconds > (std::numeric_limits<int64_t>::max() - digit) / 10) {
      tooLarge = true;
      seconds = std::numeric_limits<int64_t>::max();
    } else if (!tooLarge) {
      seconds = seconds * 10 + digit;
    }
  }
  return negative ? -seconds : seconds;
}

}  // namespace

size_t Utf8Length(std::u16string_view text) {
  size_t length = 0;
  // A surrogate pair counts 4 bytes and a lone surrogate 3: "é" gives 2, "€" gives 3, and an emoji
  // written as a pair gives 4.
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      length += 1;
    } else if (c < 0x800) {
      length += 2;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      length += 4;
      ++i;
    } else {
      length += 3;
    }
  }
  return length;
}

std::optional<SetCookieLine> ParseSetCookieLine(std::u16string_view text, std::u16string& why) {
  // One control character anywhere, in the pair or in the attributes, rejects the whole line.
  for (const char16_t c : text)
    if (IsControl(c)) {
      why = u"a control character, the line is ignored";
      return std::nullopt;
    }
  SetCookieLine line;
  std::u16string_view attributes = text;
  std::u16string_view pair = CutAt(attributes, u';');
  // The value is everything after the first "=": "a=b=c" gives name "a" and value "b=c"; with no
  // "=", "abc" is a value with an empty name.
  if (pair.find(u'=') != std::u16string_view::npos) line.name = TrimBlanks(CutAt(pair, u'='));
  line.value = TrimBlanks(pair);
  if (Utf8Length(line.name) + Utf8Length(line.value) > kMaxNameAndValue) {
    why = u"name and value longer than 4096 bytes";
    return std::nullopt;
  }
  while (!attributes.empty()) {
    std::u16string_view value = CutAt(attributes, u';');
    const std::u16string_view attribute = TrimBlanks(CutAt(value, u'='));
    value = TrimBlanks(value);
    // Measured after trimming but before the attribute name is looked at, so an unknown
    // attribute's long value is noted too.
    if (Utf8Length(value) > kMaxAttributeValue) {
      line.notes.push_back(std::u16string(attribute) + u" longer than 1024 bytes, ignored");
      continue;
    }
    if (EqualsNoCase(attribute, u"expires")) {
      // A date that does not read leaves an earlier Expires in place; a later readable one
      // replaces it.
      if (const std::optional<int64_t> date = CookieDate(value)) line.expires = date;
    } else if (EqualsNoCase(attribute, u"max-age")) {
      bool tooLarge = false;
      if (const std::optional<int64_t> seconds = MaxAgeOf(value, tooLarge)) {
        line.maxAge = seconds;
        if (tooLarge) line.notes.push_back(u"Max-Age beyond 64 bits, taken as the longest there is");
      }
    } else if (EqualsNoCase(attribute, u"domain")) {
      // An empty Domain is ignored, as browsers ignore it.
      if (value.empty()) continue;
      // Only one leading dot goes: "..example.com" keeps ".example.com".
      if (value.starts_with(u'.')) value.remove_prefix(1);
      line.domain = value;
    } else if (EqualsNoCase(attribute, u"path")) {
      line.hasPath = true;
      // A Path without a leading "/" still counts as given, with an empty path.
      line.path = value.starts_with(u'/') ? value : std::u16string_view();
    } else if (EqualsNoCase(attribute, u"secure")) {
      line.secure = true;
    } else if (EqualsNoCase(attribute, u"httponly")) {
      line.httpOnly = true;
    } else if (EqualsNoCase(attribute, u"samesite")) {
      // An unknown value gives unspecified, even over an earlier valid SameSite.
      line.sameSite = SameSiteOf(value);
    }
  }
  return line;
}
