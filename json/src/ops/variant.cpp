// Values from loose arguments: the element JsonArrayOf appends for each
// argument type, and JsonFromVariant for the platform variant.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <limits>

#include <quorlin/jsonobject.h>
#include <quorlin/utf8.h>

namespace {

IJsonObject Make(auto datum) { return IJsonObject(new TJsonObject(datum)); }

// The proleptic Gregorian date `days` days after 1970-01-01 (era-based).
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = yearOfEra + era * 400 + (month <= 2);
}

// Days since 1899-12-30, taken as local time, to milliseconds since 1970 UTC.
// The fraction is the time of day even for dates before 1899-12-30.
bool LocalDaysToUnixMillis(double days, int64_t& out) {
  // The calendar range of the platform's date type, years 1 to 9999.
  if (!(days >= -693593.0 && days < 2958466.0)) return false;
  const double whole = std::trunc(days);
  const auto dayMillis = static_cast<int64_t>(std::llround(std::fabs(days - whole) * 86400000.0));
  int64_t unixDays = static_cast<int64_t>(whole) - 25569;
  // Windows' mktime takes no year before 1970 and no time before 1970 UTC:
  // earlier dates move forward by whole 400-year cycles, which repeat the
  // calendar, and the seconds moved are taken off again.
  int64_t cycles = 0;
#ifdef _WIN32
  if (unixDays < 366) cycles = (366 - unixDays + 146096) / 146097;
#endif
  unixDays += cycles * 146097;
  int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(unixDays, year, month, day);
  std::tm local{};
  local.tm_year = static_cast<int>(year - 1900);
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_sec = static_cast<int>(dayMillis / 1000);
  local.tm_isdst = -1;
  local.tm_wday = -1;  // mktime sets it on success; -1 is also a valid time
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1) && local.tm_wday == -1) return false;
  out = (static_cast<int64_t>(seconds) - cycles * 146097 * 86400) * 1000 + dayMillis % 1000;
  return true;
}

}  // namespace

IJsonObject JsonFromVariant(const TJsonVariant& v) {
  switch (v.VType) {
    case varEmpty:
    case varNull: return nullptr;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return Make(v.VInteger);
    // An unsigned 64-bit amount too large for Int64 keeps its value as a
    // double rather than wrapping to a negative integer.
    case varUInt64:
      return v.VInteger >= 0 ? Make(v.VInteger)
                             : Make(static_cast<double>(static_cast<uint64_t>(v.VInteger)));
    case varSingle:
    case varDouble: return Make(v.VDouble);
    case varCurrency: return Make(v.VCurrency);
    case varDate: {
      int64_t millis = 0;
      return LocalDaysToUnixMillis(v.VDouble, millis) ? Make(millis) : nullptr;
    }
    case varOleStr:
    case varUString: return Make(v.VText);
    case varString: return Make(JsonUtf16FromUtf8(v.VAnsi));
    case varBoolean: return Make(v.VInteger != 0);
    default: {
      char message[64];
      std::snprintf(message, sizeof message, "Unsuported variant data type: %d", int{v.VType});
      throw EJsonError(message);
    }
  }
}

namespace json_internal {

IJsonObject ArrayElement(bool b) { return Make(b); }
IJsonObject ArrayElement(int64_t i) { return Make(i); }

// An 8-bit character is widened by the C library's current locale; '?' when
// that locale has no character for the byte.
IJsonObject ArrayElement(char c) {
  const std::wint_t wide = std::btowc(static_cast<unsigned char>(c));
  TJsonString text;
  JsonAppendUtf16(text, wide == WEOF ? U'?' : static_cast<char32_t>(wide));
  return Make(text);
}

IJsonObject ArrayElement(char16_t c) { return Make(TJsonString(1, c)); }
IJsonObject ArrayElement(long double d) { return Make(static_cast<double>(d)); }
IJsonObject ArrayElement(Currency c) { return Make(c); }
IJsonObject ArrayElement(std::u16string_view s) { return Make(TJsonString(s)); }
IJsonObject ArrayElement(std::string_view utf8) { return Make(JsonUtf16FromUtf8(utf8)); }

// wchar_t is UTF-16 on Windows and UTF-32 elsewhere.
IJsonObject ArrayElement(std::wstring_view s) {
  TJsonString text;
  text.reserve(s.size());
  for (wchar_t c : s) {
    if constexpr (sizeof(wchar_t) == 2)
      text += static_cast<char16_t>(c);
    else
      JsonAppendUtf16(text, static_cast<char32_t>(c));
  }
  return Make(text);
}

IJsonObject ArrayElement(const void* p) {
  return p ? Make(static_cast<int64_t>(reinterpret_cast<std::intptr_t>(p))) : nullptr;
}

IJsonObject ArrayElement(const IJsonObject& v) { return v; }
IJsonObject ArrayElement(const TJsonVariant& v) { return JsonFromVariant(v); }

}  // namespace json_internal
