#include "platform/local_clock.h"

#include <windows.h>

namespace tovi::platform {

namespace {

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;
// The last second SYSTEMTIME can hold (30827-12-31 23:59:59 UTC), in seconds since 1601.
constexpr std::int64_t kLastFileTimeSecond = 922314988799;

LocalTimestamp fromSystemTime(const SYSTEMTIME& t) {
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

}  // namespace

LocalTimestamp localTimeNow() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return fromSystemTime(t);
}

std::optional<LocalTimestamp> localTimeOf(std::int64_t utcSeconds) {
    if (utcSeconds < -kSecondsFrom1601To1970 || utcSeconds > kLastFileTimeSecond - kSecondsFrom1601To1970)
        return std::nullopt;
    const auto ticks = static_cast<std::uint64_t>(utcSeconds + kSecondsFrom1601To1970) *
                       static_cast<std::uint64_t>(kTicksPerSecond);
    FILETIME fileTime;
    fileTime.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    fileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME utc;
    SYSTEMTIME local;
    if (!FileTimeToSystemTime(&fileTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return std::nullopt;
    return fromSystemTime(local);
}

}  // namespace tovi::platform
