#pragma once
// Local clocks for tests of text that shows local time: UTC shifted by whole minutes.
#include <cstdint>
#include <optional>

#include "core/account/account_view.h"

namespace tovi {

// The civil date and time of an instant in seconds since 1970-01-01 UTC (proleptic Gregorian).
inline LocalTimestamp civilFromSeconds(std::int64_t s) {
    std::int64_t days = s / 86400;
    std::int64_t rest = s % 86400;
    if (rest < 0) rest += 86400, --days;
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    LocalTimestamp t;
    t.year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

// A machine whose local time is UTC shifted by a fixed number of minutes.
inline ToLocalTime zoneAt(int offsetMinutes) {
    return [offsetMinutes](std::int64_t utc) -> std::optional<LocalTimestamp> {
        return civilFromSeconds(utc + offsetMinutes * 60);
    };
}

}  // namespace tovi
