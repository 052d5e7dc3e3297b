/*
 * Tests the policy around the account status query: when an automatic refresh may start and how
 * its timing is derived, and what the figures show after a query succeeds or fails. It also covers
 * how a card built from an old reply is recomputed as the clock moves, when a new warning flashes
 * the window, and how the reply's time is written. Refresh times are plain seconds around kNow,
 * and the card cases use a fixed +180 minute zone.
 */
#include "core/account/status_refresh.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../../support/fixed_zone.h"
#include "../../support/status_reply.h"

namespace tovi {
namespace {

// An arbitrary steady-clock reading in seconds; only differences from it matter.
constexpr std::int64_t kNow = 100000;
constexpr std::int64_t kMinute = 60;

// A RefreshState reads as key present, query running, and time of the last reply. In each row, a
// missing key or a running query blocks the refresh. A timer tick is refused a minute after a
// reply but allowed after fifteen minutes, and is allowed with no reply yet. An activation needs a
// reply at least 300 s old, so 299 s is not enough, and it does not fire before the first reply.
TEST(AutomaticRefreshTest, StartsOnlyWhenNothingRunsAndTheLastReplyIsNotFresh) {
    struct Case {
        const char* what;
        RefreshTrigger trigger;
        RefreshState state;
        bool due;
    };
    constexpr auto kTimer = RefreshTrigger::timer;
    constexpr auto kActivated = RefreshTrigger::activated;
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
    for (const Case& c : cases) {
        EXPECT_EQ(automaticRefreshDue(c.trigger, c.state, kNow), c.due) << c.what;
    }
}

// The activation age follows a shorter interval down: with 3 s both values are 3, and the timer
// fires at exactly 3 s of age but not at 2. With an hour, the activation age stays at
// kRefreshOnActivationSeconds. A zero or negative interval falls back to kStatusRefreshSeconds.
TEST(AutomaticRefreshTest, AShortenedIntervalShortensTheActivationAgeWithIt) {
    const RefreshTiming fast = refreshTiming(3);
    EXPECT_EQ(fast.intervalSeconds, 3);
    EXPECT_EQ(fast.activationAgeSeconds, 3);
    EXPECT_TRUE(automaticRefreshDue(RefreshTrigger::timer, {true, false, kNow - 3}, kNow, fast));
    EXPECT_FALSE(automaticRefreshDue(RefreshTrigger::timer, {true, false, kNow - 2}, kNow, fast));

    const RefreshTiming hour = refreshTiming(3600);
    EXPECT_EQ(hour.activationAgeSeconds, kRefreshOnActivationSeconds);
    for (const std::int64_t nonsense : {0, -5}) {
        EXPECT_EQ(refreshTiming(nonsense).intervalSeconds, kStatusRefreshSeconds) << nonsense;
    }
}

// A successful query shows its reply and a failed user refresh shows dashes. Only a failed
// automatic refresh with figures already on screen keeps them, greyed; with nothing shown, it
// gives dashes too.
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

// The reply stays the one of the figures shown (every refresh since failed, or none
// was due); only the clock moves on. Moscow time (UTC+3) throughout.
TEST(CardAtLaterMomentTest, TheWarningOfTheShownReplyFollowsTheClock) {
    constexpr auto kLow = AccountAlert::lowBalance;
    constexpr auto kSoon = AccountAlert::endsSoon;
    constexpr auto kExpired = AccountAlert::expired;
    // shown is the warning computed when the reply arrived. In these rows a card comes back only
    // when the warning at now differs from it, and that card carries the new text and the renew
    // caption.
    struct Case {
        const char* what;
        const char* expiresAt;
        double available;
        AccountWarning shown;  // from the reply, at its moment
        const char* now;
        // The card to show now; nothing while the shown warning still holds.
        std::optional<AccountAlert> alert;
        const char* text = "";
        const char* caption = "";
    };
    // At +180 minutes, 18:00Z is 21:00 local, and 06:30Z on the next day is 09:30 local, which is
    // tomorrow as seen from 12:00Z.
    const AccountWarning endsAt21{kSoon, AlertFigure::expiry, "Истекает сегодня в 21:00"};
    const AccountWarning endsTomorrow{kSoon, AlertFigure::expiry, "Истекает завтра в 09:30"};
    const AccountWarning twoDays{kSoon, AlertFigure::expiry, "Действует ещё 2 дня"};
    const AccountWarning expired{kExpired, AlertFigure::expiry, "Срок действия ключа истёк"};
    const AccountWarning low{kLow, AlertFigure::balance, "Баланс почти исчерпан: осталось $1.20"};
    const AccountWarning allWell{};
    const char* at21 = "2030-01-10T18:00:00Z";
    const char* tomorrow0930 = "2030-01-11T06:30:00Z";
    // At 21:00Z the local clock reaches 00:00 of the next day, so the 09:30 end that read tomorrow
    // now reads today. An end at 11:00Z three days on, seen a day later at 12:00Z, is 1 day 23 h
    // away and reads 1 day. An end exactly three days ahead gives no warning at the reply, but one
    // second later it counts 2 days.
    const Case cases[] = {
        {"a minute before the end", at21, 30, endsAt21, "2030-01-10T17:59:00Z", std::nullopt},
        {"at the end", at21, 30, endsAt21, at21, kExpired, "Срок действия ключа истёк",
         "Продлить ключ"},
        {"after the end", at21, 30, endsAt21, "2030-01-10T18:15:00Z", kExpired,
         "Срок действия ключа истёк", "Продлить ключ"},
        {"the next day", at21, 30, endsAt21, "2030-01-11T09:00:00Z", kExpired,
         "Срок действия ключа истёк", "Продлить ключ"},
        {"expired stays expired", at21, 30, expired, "2030-01-12T09:00:00Z", std::nullopt},
        {"a minute before local midnight", tomorrow0930, 30, endsTomorrow, "2030-01-10T20:59:00Z",
         std::nullopt},
        {"after local midnight tomorrow is today", tomorrow0930, 30, endsTomorrow,
         "2030-01-10T21:00:00Z", kSoon, "Истекает сегодня в 09:30", "Продлить ключ"},
        {"a day later one day is left", "2030-01-13T11:00:00Z", 30, twoDays, "2030-01-11T12:00:00Z",
         kSoon, "Действует ещё 1 день", "Продлить ключ"},
        {"the last three days begin", "2030-01-13T12:00:00Z", 30, allWell, "2030-01-10T12:00:01Z",
         kSoon, "Действует ещё 2 дня", "Продлить ключ"},
        {"all well stays all well", "2030-06-01T00:00:00Z", 30, allWell, "2030-01-11T12:00:00Z",
         std::nullopt},
        {"a low balance stays while the end is far", "2030-06-01T00:00:00Z", 1.2, low,
         "2030-01-11T12:00:00Z", std::nullopt},
        // The certain end goes before a balance that only may run out first.
        {"a low balance gives way to the end coming", "2030-01-10T20:00:00Z", 1.2, low,
         "2030-01-10T12:00:00Z", kSoon, "Истекает сегодня в 23:00", "Продлить ключ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case shares an active reply with quota 50, so only the end, the balance, the shown
        // warning and now vary.
        const keyStatusResponse reply = statusReply("active", 50, false, c.available, c.expiresAt);
        const std::optional<AccountCard> card = cardAtLaterMoment(
            reply, "tovi-demo-7Kq2-Wm4x-9Pz1", c.shown, *parseRfc3339(c.now), zoneAt(180));
        ASSERT_EQ(card.has_value(), c.alert.has_value());
        if (!card) continue;
        EXPECT_EQ(card->warning.alert, *c.alert);
        EXPECT_EQ(card->warning.text, c.text);
        EXPECT_EQ(card->actionCaption, c.caption);
    }
}

// Without a personal limit the card shows the balance a balance warning speaks of;
// once the warning is about the end instead, the limit's words come back.
TEST(CardAtLaterMomentTest, TheBalanceFigureFollowsTheWarningItStandsBeside) {
    // The reply is unlimited with $1.50, so the shown warning is a low balance. At 12:00Z the end
    // at 20:00Z is eight hours off and outranks it, so the card's figure switches to the expiry.
    const keyStatusResponse reply = statusReply("active", 0, true, 1.5, "2030-01-10T20:00:00Z");
    const AccountWarning low{AccountAlert::lowBalance, AlertFigure::balance,
                             "Баланс почти исчерпан: осталось $1.50"};
    const std::optional<AccountCard> card = cardAtLaterMoment(
        reply, "tovi-demo-7Kq2-Wm4x-9Pz1", low, *parseRfc3339("2030-01-10T12:00:00Z"), zoneAt(180));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->warning.figure, AlertFigure::expiry);
    EXPECT_EQ(card->view.balance, "Без ограничения");
}

// In the rows, a flash needs the alert to change to something other than none while the window is
// not in front. The same alert again, or a change to none, gives no flash.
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
        EXPECT_EQ(flashForWarning(c.before, c.after, c.inFront), c.flash)
            << static_cast<int>(c.before) << " -> " << static_cast<int>(c.after) << " in front "
            << c.inFront;
    }
}

// LocalTimestamp is given as year, month, day, hour, minute, second. Seconds are dropped, not
// rounded, so 14:05:59 reads 14:05. A reply on the same calendar day shows only the time; any
// other day adds day and month, even exactly a year earlier, since no year is written.
TEST(UpdatedAtTextTest, TimeOfTodayDateOfAnotherDay) {
    struct Case {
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
