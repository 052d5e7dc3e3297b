#pragma once
// The local wall-clock time.
#include <chrono>
#include <cstdint>
#include <optional>

#include "core/config/backup_names.h"

namespace tovi::platform {

// Now, in the user's local time zone, to the millisecond.
LocalTimestamp localTimeNow();

// The local wall-clock time of an instant given in seconds since 1970-01-01 UTC,
// by the machine's time zone rules for that date; nothing outside the years the
// system can represent (1601 to 30827).
std::optional<LocalTimestamp> localTimeOf(std::int64_t utcSeconds);

// The instant a local wall-clock time stands for, by the machine's time zone rules
// for that date; nothing for a date the system cannot represent.
std::optional<std::chrono::system_clock::time_point> instantOf(const LocalTimestamp& local);

}  // namespace tovi::platform
