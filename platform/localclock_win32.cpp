// The local clock on Windows: GetLocalTime, the wall clock of the system's
// time zone to the millisecond.
#include <windows.h>

#include "localclock.h"

LocalDateTime LocalClock::Now() const {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LocalDateTime{now.wYear, now.wMonth,  now.wDay,         now.wHour,
                       now.wMinute, now.wSecond, now.wMilliseconds};
}
