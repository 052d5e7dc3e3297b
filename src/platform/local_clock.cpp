/*
 * Converts between the machine's local wall-clock time and UTC instants through the Win32 FILETIME
 * and SYSTEMTIME types. localTimeOf turns Unix seconds into FILETIME ticks (100 ns since 1601) and
 * then into a local SYSTEMTIME. instantOf takes the reverse path into a system_clock time point,
 * and fromSystemTime copies a SYSTEMTIME field by field into a LocalTimestamp. Any conversion that
 * the system rejects gives no value.
 */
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
    // Keeps the tick count non-negative and within what FileTimeToSystemTime accepts. The lowest
    // allowed value, -11644473600, becomes tick 0 (1601-01-01 00:00:00 UTC), and 0 becomes
    // 11644473600 × 10000000 = 116444736000000000 ticks.
    if (utcSeconds < -kSecondsFrom1601To1970 || utcSeconds > kLastFileTimeSecond - kSecondsFrom1601To1970)
        return std::nullopt;
    const auto ticks = static_cast<std::uint64_t>(utcSeconds + kSecondsFrom1601To1970) *
                       static_cast<std::uint64_t>(kTicksPerSecond);
    FILETIME fileTime;
    // FILETIME holds the 64-bit tick count as two 32-bit halves, low first.
    fileTime.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    fileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME utc;
    SYSTEMTIME local;
    if (!FileTimeToSystemTime(&fileTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return std::nullopt;
    return fromSystemTime(local);
}

std::optional<std::chrono::system_clock::time_point> instantOf(const LocalTimestamp& at) {
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(at.year);
    local.wMonth = static_cast<WORD>(at.month);
    local.wDay = static_cast<WORD>(at.day);
    local.wHour = static_cast<WORD>(at.hour);
    local.wMinute = static_cast<WORD>(at.minute);
    local.wSecond = static_cast<WORD>(at.second);
    local.wMilliseconds = static_cast<WORD>(at.millisecond);
    SYSTEMTIME utc;
    FILETIME fileTime;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &fileTime))
        return std::nullopt;
    // Shifts the ticks back to the 1970 epoch, so an instant before 1970 gives a negative count.
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(fileTime.dwHighDateTime) << 32) |
                                  fileTime.dwLowDateTime) -
        kSecondsFrom1601To1970 * kTicksPerSecond;
    // Ticks are 100 ns.
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(ticks)));
}

}  // namespace tovi::platform
