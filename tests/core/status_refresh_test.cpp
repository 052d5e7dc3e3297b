/*
 * Fixes the pure decisions behind the status display. automaticRefreshDue decides whether a timer
 * tick or a window activation starts a query, using timing from refreshTiming. figuresAfterRefresh
 * decides what the figures show once a refresh ends, flashForWarning decides when a new account
 * warning flashes the window, and updatedAtText words the time of the last reply. Each test loops
 * over a case table with EXPECT_EQ and streams the row's description, so a failure names its row.
 * Times are plain second counts measured against the fixed kNow.
 */
#include "core/status_refresh.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

// This is an arbitrary second count, large enough that every "kNow minus an hour" below stays
// positive.
constexpr std::int64_t kNow = 100000;
constexpr std::int64_t kMinute = 60;

TEST(AutomaticRefreshTest, StartsOnlyWhenNothingRunsAndTheLastReplyIsNotFresh) {
    struct Case {
        const char* what;
        RefreshTrigger trigger;
        // The rows fill RefreshState as {key present, query running, second of the last reply or
        // nullopt}, as their descriptions show.
        RefreshState state;
        bool due;
    };
    constexpr auto kTimer = RefreshTrigger::timer;
    constexpr auto kActivated = RefreshTrigger::activated;
    // Worked boundaries: a timer tick 15 minutes after the reply is due, but one minute after it
    // is not. On activation, exactly 300 seconds is due and 299 is not, so the age test is
    // inclusive. With no reply yet, the timer starts a query, but activation leaves it to the
    // first query.
    const Case cases[] = {
        {"timer, 15 min after the reply", kTimer, {true, false, kNow - 15 * kMinute}, true},
        {"timer, no reply yet", kTimer, {true, false, std::nullopt}, true},
        {"timer, a query runs", kTimer, {true, true, kNow - 15 * kMinute}, false},
        {"timer, no key", kTimer, {false, false, kNow - 15 * kMinute}, false},
        {"timer, the user refreshed a minute ago", kTimer, {true, false, kNow - kMinute}, false},
        {"activated, 5 min after the reply", kActivated, {true, false, kNow - 5 * kMinute}, true},
        {"activated, a second short of 5 min",
         kActivated,
         {true, false, kNow - 5 * kMinute + 1},
         false},
        {"activated, an hour after the reply",
         kActivated,
         {true, false, kNow - 60 * kMinute},
         true},
        {"activated, no reply yet (the first query is still to come)",
         kActivated,
         {true, false, std::nullopt},
         false},
        {"activated, a query runs", kActivated, {true, true, kNow - 60 * kMinute}, false},
        {"activated, no key", kActivated, {false, false, std::nullopt}, false},
        // A clock that went back (the machine's steady clock never does, but the
        // numbers could): the reply counts as fresh.
        {"activated, the reply lies ahead", kActivated, {true, false, kNow + kMinute}, false},
    };
    // Streaming c.what makes a failing row name itself instead of showing only two booleans.
    for (const Case& c : cases) {
        EXPECT_EQ(automaticRefreshDue(c.trigger, c.state, kNow), c.due) << c.what;
    }
}

TEST(AutomaticRefreshTest, AShortenedIntervalShortensTheActivationAgeWithIt) {
    // With a 3-second interval, the activation age drops to 3 as well. A reply exactly 3 seconds
    // old is already due, and one 2 seconds old is not.
    const RefreshTiming fast = refreshTiming(3);
    EXPECT_EQ(fast.intervalSeconds, 3);
    EXPECT_EQ(fast.activationAgeSeconds, 3);
    // The timing is passed as a fourth argument here, so the calls above without it use the
    // default timing.
    EXPECT_TRUE(automaticRefreshDue(RefreshTrigger::timer, {true, false, kNow - 3}, kNow, fast));
    EXPECT_FALSE(automaticRefreshDue(RefreshTrigger::timer, {true, false, kNow - 2}, kNow, fast));

    // The activation age follows a short interval down but does not follow a 3600-second interval
    // up; it stays at kRefreshOnActivationSeconds.
    const RefreshTiming hour = refreshTiming(3600);
    EXPECT_EQ(hour.activationAgeSeconds, kRefreshOnActivationSeconds);
    // A zero or negative interval falls back to kStatusRefreshSeconds instead of making the timer
    // fire continuously.
    for (const std::int64_t nonsense : {0, -5}) {
        EXPECT_EQ(refreshTiming(nonsense).intervalSeconds, kStatusRefreshSeconds) << nonsense;
    }
}

// The only row that keeps the figures greyed is a failed automatic refresh while figures are
// shown. A failed automatic refresh with nothing shown gets dashes, a failed user refresh always
// gets dashes, and any success shows the reply.
TEST(FiguresAfterRefreshTest, OnlyAFailedAutomaticRefreshKeepsTheFigures) {
    struct Case {
        RefreshOrigin origin;
        bool succeeded;
        bool figuresShown;
        FiguresAfterRefresh result;
    };
    constexpr auto kUser = RefreshOrigin::user;
    constexpr auto kAuto = RefreshOrigin::automatic;
    constexpr auto kShow = FiguresAfterRefresh::showReply;
    constexpr auto kDashes = FiguresAfterRefresh::showDashes;
    constexpr auto kKeep = FiguresAfterRefresh::keepGreyed;
    // The table covers all eight combinations of origin, success and figuresShown.
    const Case cases[] = {
        {kUser, true, true, kShow},    {kUser, true, false, kShow},
        {kUser, false, true, kDashes}, {kUser, false, false, kDashes},
        {kAuto, true, true, kShow},    {kAuto, true, false, kShow},
        {kAuto, false, true, kKeep},   {kAuto, false, false, kDashes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(figuresAfterRefresh(c.origin, c.succeeded, c.figuresShown), c.result)
            << (c.origin == kUser ? "user" : "automatic") << " succeeded " << c.succeeded
            << " figures " << c.figuresShown;
    }
}

// In these rows, a flash happens only when the window is not in front and the warning changes to a
// different, non-none value. An unchanged warning, or a warning that clears, never flashes.
TEST(FlashForWarningTest, ANewWarningFlashesOnlyBehindOtherWindows) {
    struct Case {
        AccountAlert before, after;
        bool inFront;
        bool flash;
    };
    constexpr auto kNone = AccountAlert::none;
    constexpr auto kLow = AccountAlert::lowBalance;
    constexpr auto kUsedUp = AccountAlert::balanceUsedUp;
    constexpr auto kSoon = AccountAlert::endsSoon;
    constexpr auto kExpired = AccountAlert::expired;
    const Case cases[] = {
        {kNone, kLow, false, true},   {kNone, kLow, true, false},     {kLow, kLow, false, false},
        {kLow, kUsedUp, false, true}, {kSoon, kExpired, false, true}, {kNone, kSoon, false, true},
        {kLow, kNone, false, false},  {kNone, kNone, false, false},
    };
    for (const Case& c : cases) {
        // The enums are cast to int so that a failure message prints their numeric values.
        EXPECT_EQ(flashForWarning(c.before, c.after, c.inFront), c.flash)
            << static_cast<int>(c.before) << " -> " << static_cast<int>(c.after) << " in front "
            << c.inFront;
    }
}

// A reply from the same calendar day shows only "обновлено в HH:MM", and seconds are dropped
// (14:05:59 gives 14:05). A reply from any other day adds "DD.MM". Two minutes across midnight
// already counts as another day. A reply exactly a year old shows the date without the year.
TEST(UpdatedAtTextTest, TimeOfTodayDateOfAnotherDay) {
    struct Case {
        // The braces fill year, month, day, hour, minute and second.
        LocalTimestamp reply, now;
        const char* text;
    };
    const Case cases[] = {
        {{2030, 1, 10, 14, 5, 59}, {2030, 1, 10, 14, 20, 0}, "обновлено в 14:05"},
        {{2030, 1, 10, 0, 0, 0}, {2030, 1, 10, 23, 59, 0}, "обновлено в 00:00"},
        {{2030, 1, 9, 23, 58, 0}, {2030, 1, 10, 0, 3, 0}, "обновлено 09.01 в 23:58"},
        {{2029, 12, 31, 9, 7, 0}, {2030, 12, 31, 9, 7, 0}, "обновлено 31.12 в 09:07"},
    };
    for (const Case& c : cases) EXPECT_EQ(updatedAtText(c.reply, c.now), c.text);
}

}  // namespace
}  // namespace tovi
