// Dates as ISO 8601 text: "2025-02-28T10:20:30.000Z" (tough-cookie, the
// DevTools cookie table, HAR files) and "2025-02-28 10:20:30Z" (Python's
// LWP cookie files); and the latest moment every output can carry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// 9999-12-31 23:59:59 UTC in seconds since 1970: the latest moment that
// every output format can carry, written instead of a later one.
inline constexpr double kLatestExpiry = 253402300799;

// Seconds since 1970 of "YYYY-MM-DD[T or space]hh:mm[:ss[.fff]]" followed by
// "Z", "+hh:mm", "-hh:mm" or nothing (UTC); nothing for any other text.
std::optional<double> IsoDateSeconds(std::u16string_view text);

struct LocalDateTime;

// The date and time (UTC) of `seconds` since 1970, to the millisecond.
LocalDateTime DateTimeOf(double seconds);

// `seconds` as "YYYY-MM-DD hh:mm:ssZ", whole seconds, UTC.
std::u16string IsoDateText(double seconds);
