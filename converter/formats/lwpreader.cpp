// Each line is split into words the way http.cookiejar's
// split_header_words splits them: a key, then "=" and a value that is a
// quoted string (backslash escapes its next character) or runs to the next
// blank, ";" or ","; words end at ";".
#include "formats/lwpreader.h"

#include <optional>
#include <string>

#include "text/isodate.h"
#include "text/text.h"

namespace {

constexpr std::u16string_view kLinePrefix = u"Set-Cookie3:";

bool EndsPlainWord(char16_t c) { return c == u'=' || c == u';' || c == u',' || c <= u' '; }

struct Word {
  std::u16string key;
  std::optional<std::u16string> value;
};

void SkipBlanks(std::u16string_view& text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
}

// The next word of `text`, leaving `text` after it and its ";"; nothing at
// the end, or when the text does not make a word.
std::optional<Word> NextWord(std::u16string_view& text) {
  SkipBlanks(text);
  Word word;
  while (!text.empty() && !EndsPlainWord(text.front())) {
    word.key += text.front();
    text.remove_prefix(1);
  }
  if (word.key.empty()) return std::nullopt;
  SkipBlanks(text);
  if (text.starts_with(u'=')) {
    text.remove_prefix(1);
    SkipBlanks(text);
    std::u16string value;
    if (text.starts_with(u'"')) {
      text.remove_prefix(1);
      while (!text.empty() && text.front() != u'"') {
        if (text.front() == u'\\' && text.size() > 1) text.remove_prefix(1);
        value += text.front();
        text.remove_prefix(1);
      }
      if (text.empty()) return std::nullopt;  // no closing quote
      text.remove_prefix(1);
    } else {
      while (!text.empty() && !EndsPlainWord(text.front()) ) {
        value += text.front();
        text.remove_prefix(1);
      }
    }
    word.value = std::move(value);
  }
  SkipBlanks(text);
  if (text.starts_with(u';')) text.remove_prefix(1);
  return word;
}

std::optional<Cookie> CookieOfLine(std::u16string_view line) {
  std::optional<Word> pair = NextWord(line);
  if (!pair) return std::nullopt;
  Cookie cookie;
  cookie.name = std::move(pair->key);
  cookie.value = pair->value.value_or(u"");
  bool discard = false;
  std::optional<double> expires;
  while (const std::optional<Word> word = NextWord(line)) {
    const std::u16string value = word->value.value_or(u"");
    if (EqualsNoCase(word->key, u"domain")) cookie.domain = value;
    else if (EqualsNoCase(word->key, u"path")) cookie.path = value;
    else if (EqualsNoCase(word->key, u"secure")) cookie.secure = true;
    else if (EqualsNoCase(word->key, u"discard")) discard = true;
    else if (EqualsNoCase(word->key, u"HttpOnly")) cookie.httpOnly = true;
    else if (EqualsNoCase(word->key, u"expires") && !(expires = IsoDateSeconds(value))) return std::nullopt;
  }
  if (!Trim(line).empty() || cookie.domain.empty()) return std::nullopt;
  cookie.hostOnly = !cookie.domain.starts_with(u'.');
  cookie.session = discard || !expires;
  cookie.expiry = cookie.session ? 0 : *expires;
  return cookie;
}

}  // namespace

bool LwpReader::Next(Cookie& cookie) {
  for (std::u16string_view line; lines_.Next(line);) {
    line = Trim(line);
    if (line.empty() || line.starts_with(u'#')) continue;
    if (StartsWithNoCase(line, kLinePrefix))
      if (std::optional<Cookie> read = CookieOfLine(line.substr(kLinePrefix.size()))) {
        cookie = std::move(*read);
        return true;
      }
    problems_.Report(NotACookieLine(lines_.Number()));
  }
  return false;
}
