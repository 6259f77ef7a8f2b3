// Calendar arithmetic for the expiry, on the proleptic Gregorian calendar,
// independent of the process's time zone (no mktime, no timegm, no TZ).
#include "text/expiry.h"

namespace {

bool IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given date (negative before it): the
// era-based count, exact for every year an int64 can hold here.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

LocalDateTime AddMonths(const LocalDateTime& when, int months) {
  LocalDateTime later = when;
  const int64_t monthIndex = int64_t{when.year} * 12 + (when.month - 1) + months;
  const int64_t year = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
  later.year = static_cast<int>(year);
  later.month = static_cast<int>(monthIndex - year * 12) + 1;
  const int lastDay = DaysInMonth(later.year, later.month);
  if (later.day > lastDay) later.day = lastDay;
  return later;
}

int64_t SecondsSince1970(const LocalDateTime& when) {
  return DaysFromCivil(when.year, when.month, when.day) * 86400 + int64_t{when.hour} * 3600 +
         int64_t{when.minute} * 60 + when.second;
}
