// Fixed positions for the date and the time, then an optional fraction and
// zone; the calendar arithmetic is the expiry's.
#include "text/isodate.h"

#include <cmath>
#include <cstdio>

#include "clock.h"
#include "text/expiry.h"

namespace {

// The `count` digits at `pos` as a number, or -1.
int Digits(std::u16string_view text, size_t pos, size_t count) {
  // A field that runs past the end gives -1 just as a non-digit does, so a short text fails the
  // range checks below without any read beyond its end.
  if (pos + count > text.size()) return -1;
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return -1;
    value = value * 10 + (text[i] - u'0');
  }
  return value;
}

}  // namespace

std::optional<double> IsoDateSeconds(std::u16string_view text) {
  LocalDateTime when;
  when.year = Digits(text, 0, 4);
  when.month = Digits(text, 5, 2);
  when.day = Digits(text, 8, 2);
  when.hour = Digits(text, 11, 2);
  when.minute = Digits(text, 14, 2);
  // AddMonths by zero months clamps a day the month lacks, so a changed day rejects dates such as
  // 2025-02-30 (clamped to 28) or 2023-02-29.
  if (text.size() < 16 || text[4] != u'-' || text[7] != u'-' || (text[10] != u'T' && text[10] != u' ') ||
      text[13] != u':' || when.year < 0 || when.month < 1 || when.month > 12 || when.day < 1 ||
      AddMonths(when, 0).day != when.day || when.hour < 0 || when.hour > 23 || when.minute < 0 ||
      when.minute > 59)
    return std::nullopt;
  // Sixteen units cover "YYYY-MM-DDThh:mm"; seconds, fraction and zone are read from here on.
  size_t pos = 16;
  double fraction = 0;
  if (pos < text.size() && text[pos] == u':') {
    when.second = Digits(text, pos + 1, 2);
    // 60 is let through; SecondsSince1970 adds seconds linearly, so 23:59:60 counts as the next
    // day's 00:00:00.
    if (when.second < 0 || when.second > 60) return std::nullopt;
    pos += 3;
    if (pos < text.size() && text[pos] == u'.') {
      double scale = 0.1;
      // Each digit is worth a tenth of the one before: ".25" adds 0.2 + 0.05 = 0.25; a "." without
      // digits adds nothing.
      for (++pos; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos, scale /= 10)
        fraction += (text[pos] - u'0') * scale;
    }
  }
  int offset = 0;  // minutes east of UTC
  const std::u16string_view zone = text.substr(pos);
  if (zone == u"Z" || zone.empty()) {
  } else if (zone.size() == 6 && (zone[0] == u'+' || zone[0] == u'-') && zone[3] == u':' &&
             Digits(zone, 1, 2) >= 0 && Digits(zone, 4, 2) >= 0) {
    // "+05:30" gives 330 minutes east, subtracted below, so 10:00+05:30 becomes 04:30 UTC.
    offset = (Digits(zone, 1, 2) * 60 + Digits(zone, 4, 2)) * (zone[0] == u'-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  return static_cast<double>(SecondsSince1970(when) - offset * 60) + fraction;
}

LocalDateTime DateTimeOf(double seconds) {
  const auto whole = static_cast<int64_t>(std::floor(seconds));
  // Floor division keeps `inDay` in 0 to 86399 before 1970: -1 second gives day -1 and 86399, that
  // is 1969-12-31 23:59:59.
  int64_t days = whole >= 0 ? whole / 86400 : (whole - 86399) / 86400;
  const int64_t inDay = whole - days * 86400;
  // The civil date of a day count (the inverse of the expiry's day count).
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months are counted from March (0) to February (11), hence the mapping below and the extra year
  // for January and February.
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  LocalDateTime when;
  when.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  when.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  when.year = static_cast<int>(yearOfEra + era * 400 + (when.month <= 2));
  when.hour = static_cast<int>(inDay / 3600);
  when.minute = static_cast<int>(inDay / 60 % 60);
  when.second = static_cast<int>(inDay % 60);
  // The fraction is cut, not rounded, to whole milliseconds.
  when.millisecond = static_cast<int>((seconds - std::floor(seconds)) * 1000);
  return when;
}

std::u16string IsoDateText(double seconds) {
  const LocalDateTime when = DateTimeOf(seconds);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02dZ", when.year, when.month, when.day,
                when.hour, when.minute, when.second);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}
