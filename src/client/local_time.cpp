/*
 * Converts UTC seconds into the machine's local calendar time by moving them onto the FILETIME
 * scale and letting Windows apply its time-zone rules.
 */
#include "client/local_time.h"

#include <windows.h>

namespace tovi::client {

std::optional<LocalTimestamp> localTimeOf(std::int64_t utcSeconds) {
    // FILETIME counts 100 ns steps from 1601-01-01; 11644473600 s lie before 1970.
    constexpr std::int64_t kEpochOffset = 11644473600LL;
    // The largest second whose tick count, after the offset and the multiplication by ten million,
    // still fits in int64.
    constexpr std::int64_t kMaxSeconds = (INT64_MAX / 10000000LL) - kEpochOffset;
    if (utcSeconds < -kEpochOffset || utcSeconds > kMaxSeconds) return std::nullopt;
    // For example, second 0 (1970) becomes 116444736000000000 ticks.
    const auto ticks = static_cast<std::uint64_t>((utcSeconds + kEpochOffset) * 10000000LL);
    FILETIME ft{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    if (!FileTimeToSystemTime(&ft, &utc)) return std::nullopt;
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return std::nullopt;
    return LocalTimestamp{local.wYear, local.wMonth,  local.wDay,         local.wHour,
                          local.wMinute, local.wSecond, local.wMilliseconds};
}

}  // namespace tovi::client
