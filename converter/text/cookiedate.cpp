// RFC 6265's cookie-date algorithm: the text is cut into tokens at its
// delimiters, and the first token that looks like a time, a day of the
// month, a month name and a year is each taken for that part.
#include "text/cookiedate.h"

#include "clock.h"
#include "text/expiry.h"

namespace {

bool IsDelimiter(char16_t c) {
  return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) ||
         (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The 1 to `most` digits at the start of `token` (and at least `least`),
// advancing past them; -1 when there are not enough.
int Digits(std::u16string_view& token, size_t least, size_t most) {
  size_t count = 0;
  int value = 0;
  while (count < token.size() && count < most && IsDigit(token[count]))
    value = value * 10 + (token[count++] - u'0');
  if (count < least) return -1;
  token.remove_prefix(count);
  return value;
}

// "hh:mm:ss" with one or two digits each, anything after the seconds ignored.
bool ReadTime(std::u16string_view token, LocalDateTime& when) {
  const int hour = Digits(token, 1, 2);
  if (hour < 0 || token.empty() || token.front() != u':') return false;
  token.remove_prefix(1);
  const int minute = Digits(token, 1, 2);
  if (minute < 0 || token.empty() || token.front() != u':') return false;
  token.remove_prefix(1);
  const int second = Digits(token, 1, 2);
  if (second < 0 || (!token.empty() && IsDigit(token.front()))) return false;
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  return true;
}

int MonthOf(std::u16string_view token) {
  static constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};
  if (token.size() < 3) return 0;
  for (int month = 0; month < 12; ++month) {
    bool same = true;
    for (int i = 0; i < 3; ++i) same = same && (token[i] | 0x20) == kMonths[month][i];
    if (same) return month + 1;
  }
  return 0;
}

// A token of `least` to `most` digits, anything after them that is not a
// digit ignored; -1 otherwise.
int Number(std::u16string_view token, size_t least, size_t most) {
  const int value = Digits(token, least, most);
  return value >= 0 && (token.empty() || !IsDigit(token.front())) ? value : -1;
}

}  // namespace

std::optional<int64_t> CookieDate(std::u16string_view text) {
  LocalDateTime when;
  bool time = false, day = false, month = false, year = false;
  while (!text.empty()) {
    size_t start = 0;
    while (start < text.size() && IsDelimiter(text[start])) ++start;
    size_t end = start;
    while (end < text.size() && !IsDelimiter(text[end])) ++end;
    const std::u16string_view token = text.substr(start, end - start);
    text.remove_prefix(end);
    if (token.empty()) continue;
    if (!time && ReadTime(token, when)) {
      time = true;
    } else if (int d; !day && (d = Number(token, 1, 2)) >= 0) {
      when.day = d;
      day = true;
    } else if (int m; !month && (m = MonthOf(token)) > 0) {
      when.month = m;
      month = true;
    } else if (int y; !year && (y = Number(token, 2, 4)) >= 0) {
      when.year = y >= 70 && y <= 99 ? y + 1900 : y <= 69 ? y + 2000 : y;
      year = true;
    }
  }
  if (!time || !day || !month || !year || when.year < 1601 || when.day < 1 || when.hour > 23 ||
      when.minute > 59 || when.second > 59 || AddMonths(when, 0).day != when.day)
    return std::nullopt;
  return SecondsSince1970(when);
}
