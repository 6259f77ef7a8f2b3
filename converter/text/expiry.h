// The expiry of a cookie record: twelve calendar months after the local
// wall-clock reading, counted in whole seconds since 1970 as if that reading
// were UTC.
#pragma once

#include <cstdint>

#include "clock.h"

// `when` moved by `months` calendar months; a day the target month lacks
// becomes that month's last day (29 February + 12 months = 28 February).
LocalDateTime AddMonths(const LocalDateTime& when, int months);

// Whole seconds from 1970-01-01 00:00:00 to `when`, with no time-zone or
// daylight-saving offset applied; the milliseconds are dropped.
int64_t SecondsSince1970(const LocalDateTime& when);

// The "expirationDate" of a record built at `now`.
inline int64_t ExpiryFor(const LocalDateTime& now) { return SecondsSince1970(AddMonths(now, 12)); }
