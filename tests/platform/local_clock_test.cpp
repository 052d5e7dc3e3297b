#include "platform/local_clock.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace tovi::platform {
namespace {

std::int64_t unixSecondsNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / 10000000) - 11644473600;
}

TEST(LocalTimeOfTest, AgreesWithTheSystemsLocalClock) {
    // Read the clock on both sides of the conversion so that a minute turning over in between is seen.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const LocalTimestamp before = localTimeNow();
        const auto converted = localTimeOf(unixSecondsNow());
        const LocalTimestamp after = localTimeNow();
        ASSERT_TRUE(converted.has_value());
        if (before.minute != after.minute) continue;
        EXPECT_EQ(converted->year, before.year);
        EXPECT_EQ(converted->month, before.month);
        EXPECT_EQ(converted->day, before.day);
        EXPECT_EQ(converted->hour, before.hour);
        EXPECT_EQ(converted->minute, before.minute);
        return;
    }
}

TEST(LocalTimeOfTest, InstantsOutsideTheSystemsRangeGiveNothing) {
    EXPECT_FALSE(localTimeOf(-11644473601).has_value());            // before 1601
    EXPECT_FALSE(localTimeOf(922314988800 - 11644473600).has_value());  // after 30827
    EXPECT_TRUE(localTimeOf(1893553445).has_value());                // 2030
}

TEST(InstantOfTest, IsTheInstantWhoseLocalTimeIsTheStamp) {
    const LocalTimestamp stamps[] = {
        {2026, 3, 5, 14, 7, 9, 42},
        {2026, 12, 31, 23, 59, 59, 999},
        {1999, 1, 1, 0, 0, 0, 0},
    };
    for (const LocalTimestamp& stamp : stamps) {
        const auto instant = instantOf(stamp);
        ASSERT_TRUE(instant.has_value()) << stamp.year;
        const auto milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(instant->time_since_epoch()).count();
        const auto back = localTimeOf(milliseconds / 1000);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ((std::vector<int>{back->year, back->month, back->day, back->hour, back->minute, back->second,
                                    static_cast<int>(milliseconds % 1000)}),
                  (std::vector<int>{stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second,
                                    stamp.millisecond}));
    }
    EXPECT_FALSE(instantOf({2026, 2, 30, 12, 0, 0, 0}).has_value());
    EXPECT_FALSE(instantOf({1600, 1, 1, 12, 0, 0, 0}).has_value());
}

}  // namespace
}  // namespace tovi::platform
