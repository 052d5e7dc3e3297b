#pragma once
// The machine's local wall-clock time of an instant, by the Windows time-zone rules.
#include <cstdint>
#include <optional>

#include "core/backup_names.h"

namespace tovi::client {

// Nothing for an instant before 1601 or one the system cannot convert.
std::optional<LocalTimestamp> localTimeOf(std::int64_t utcSeconds);

}  // namespace tovi::client
