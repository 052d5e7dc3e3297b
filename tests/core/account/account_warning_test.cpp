/*
 * Table-driven checks of accountWarning. Each Case becomes a status reply through statusReply and
 * is judged at the instant parsed from its now. The local clock is a fixed-offset zone from
 * zoneAt, or, when zoneMinutes is empty, a conversion that never yields a local time. check then
 * compares alert, figure and text, tagging each failure with the row's description. The suites
 * cover the balance thresholds, expiry measured in the local calendar, the zone deciding today
 * against tomorrow, and which of several warnings wins.
 */
#include "core/account/account_warning.h"

#include <gtest/gtest.h>

#include <optional>

#include "../../support/fixed_zone.h"
#include "../../support/status_reply.h"

namespace tovi {
namespace {

constexpr char kNow[] = "2030-01-10T12:00:00Z";  // 15:00 in Moscow (UTC+3)
// An offset in minutes east of UTC, handed to zoneAt; with kNow it makes the local clock read
// 15:00, which the expected expiry texts are built on.
constexpr int kMoscow = 180;

// Trailing members have defaults, so most rows give only the first nine fields. quota, available
// and unlimited feed the balance rules, while expiresAt and status feed the validity rules.
struct Case {
    const char* what;
    double quota;
    std::optional<double> available;  // nothing: the reply carries no balance
    bool unlimited;
    const char* expiresAt;
    const char* status;
    AccountAlert alert;
    AlertFigure figure;
    const char* text;
    const char* now = kNow;
    std::optional<int> zoneMinutes = kMoscow;  // nothing: the clock cannot say the local time
};

constexpr auto kNone = AccountAlert::none;
constexpr auto kLow = AccountAlert::lowBalance;
constexpr auto kUsedUp = AccountAlert::balanceUsedUp;
constexpr auto kSoon = AccountAlert::endsSoon;
constexpr auto kExpired = AccountAlert::expired;
constexpr auto kNoFigure = AlertFigure::none;
constexpr auto kBalance = AlertFigure::balance;
constexpr auto kExpiry = AlertFigure::expiry;
// An end months after every now used here, so balance rows are never overtaken by an expiry
// warning.
constexpr char kFar[] = "2030-06-01T00:00:00Z";

void check(const Case& c) {
    const keyStatusResponse r =
        statusReply(c.status, c.quota, c.unlimited, c.available, c.expiresAt);
    // A conversion that always reports no local time. With it, the expected texts fall back to
    // "within a day" or to a count of days instead of a clock time.
    const ToLocalTime noClock = [](std::int64_t) { return std::optional<LocalTimestamp>(); };
    const AccountWarning w =
        accountWarning(r, *parseRfc3339(c.now), c.zoneMinutes ? zoneAt(*c.zoneMinutes) : noClock);
    EXPECT_EQ(w.alert, c.alert) << c.what;
    EXPECT_EQ(w.figure, c.figure) << c.what;
    EXPECT_EQ(w.text, c.text) << c.what;
}

// With a positive quota and unlimited false, a balance at or below 15 % of the quota after
// rounding to cents is low. For example, 50 × 0.15 = 7.50, so 7.504 warns and 7.51 does not; 7 ×
// 0.15 = 1.05 still warns though not exact in binary. Without a usable quota (zero, negative, or
// unlimited set), the line is $2.00. A balance reading $0.00 or less is used up. A status of
// quota_exhausted, matched ignoring case and surrounding spaces, forces used up even with money
// left. No balance gives no alert.
TEST(AccountWarningTest, WarnsOfALowOrUsedUpBalance) {
    const Case cases[] = {
        {"limit, plenty left", 50, 37.5, false, kFar, "active", kNone, kNoFigure, ""},
        {"limit, a cent above 15 %", 50, 7.51, false, kFar, "active", kNone, kNoFigure, ""},
        {"limit, exactly 15 %", 50, 7.5, false, kFar, "active", kLow, kBalance,
         "Баланс почти исчерпан: осталось $7.50"},
        {"limit, 15 % as the card rounds it", 50, 7.504, false, kFar, "active", kLow, kBalance,
         "Баланс почти исчерпан: осталось $7.50"},
        {"limit, 15 % that is no exact binary number", 7, 1.05, false, kFar, "active", kLow,
         kBalance, "Баланс почти исчерпан: осталось $1.05"},
        {"limit, a cent above that", 7, 1.06, false, kFar, "active", kNone, kNoFigure, ""},
        {"limit, little left", 50, 1.2, false, kFar, "active", kLow, kBalance,
         "Баланс почти исчерпан: осталось $1.20"},
        {"limit, one cent left", 50, 0.01, false, kFar, "active", kLow, kBalance,
         "Баланс почти исчерпан: осталось $0.01"},
        {"limit, nothing left", 50, 0, false, kFar, "active", kUsedUp, kBalance, "Баланс исчерпан"},
        {"limit, less than a cent reads $0.00", 50, 0.004, false, kFar, "active", kUsedUp, kBalance,
         "Баланс исчерпан"},
        {"limit, overspent", 50, -0.4, false, kFar, "active", kUsedUp, kBalance, "Баланс исчерпан"},
        {"no limit, exactly $2.00", 0, 2, false, kFar, "active", kLow, kBalance,
         "Баланс почти исчерпан: осталось $2.00"},
        {"no limit, a cent above $2.00", 0, 2.01, false, kFar, "active", kNone, kNoFigure, ""},
        {"no limit, plenty", 0, 150, false, kFar, "active", kNone, kNoFigure, ""},
        {"no limit, nothing left", 0, 0, false, kFar, "active", kUsedUp, kBalance,
         "Баланс исчерпан"},
        {"no limit, overspent", 0, -3, false, kFar, "active", kUsedUp, kBalance, "Баланс исчерпан"},
        {"negative quota is no limit", -1, 1.99, false, kFar, "active", kLow, kBalance,
         "Баланс почти исчерпан: осталось $1.99"},
        {"unlimited ignores the quota: under $2", 50, 1.5, true, kFar, "active", kLow, kBalance,
         "Баланс почти исчерпан: осталось $1.50"},
        {"unlimited ignores the quota: 10 % of it", 50, 5, true, kFar, "active", kNone, kNoFigure,
         ""},
        {"no balance given, limit", 50, std::nullopt, false, kFar, "active", kNone, kNoFigure, ""},
        {"no balance given, no limit", 0, std::nullopt, false, kFar, "", kNone, kNoFigure, ""},
        {"gateway says the quota is used up", 50, 30, false, kFar, "quota_exhausted", kUsedUp,
         kBalance, "Баланс исчерпан"},
        {"the same in another spelling", 50, std::nullopt, false, kFar, " Quota_Exhausted ",
         kUsedUp, kBalance, "Баланс исчерпан"},
        {"absurd amounts, 20 % left", 1e300, 2e299, false, kFar, "active", kNone, kNoFigure, ""},
        {"absurd overspending", 1e300, -1e300, false, kFar, "active", kUsedUp, kBalance,
         "Баланс исчерпан"},
    };
    for (const Case& c : cases) check(c);
}

// An end at or before now is expired, as is a status of expired in any case, even with an end
// ahead. Otherwise an end less than three days off warns. Within the current or next local day the
// text names the local time: 13:00Z plus 3 h reads today at 16:00, and 21:00Z crosses local
// midnight to tomorrow at 00:00. Later ends give whole days left, rounded down. Exactly three
// days, or a missing, blank, unparsable or space-led end, gives nothing.
TEST(AccountWarningTest, WarnsOfTheEndOfValidityInLocalTime) {
    const Case cases[] = {
        {"ended yesterday", 50, 30, false, "2030-01-09T12:00:00Z", "active", kExpired, kExpiry,
         "Срок действия ключа истёк"},
        {"ends this second", 50, 30, false, kNow, "active", kExpired, kExpiry,
         "Срок действия ключа истёк"},
        {"gateway says expired, no end given", 50, 30, false, "", "expired", kExpired, kExpiry,
         "Срок действия ключа истёк"},
        {"gateway says expired, end ahead", 50, 30, false, kFar, "EXPIRED", kExpired, kExpiry,
         "Срок действия ключа истёк"},
        {"in a second", 50, 30, false, "2030-01-10T12:00:01Z", "active", kSoon, kExpiry,
         "Истекает сегодня в 15:00"},
        {"in an hour", 50, 30, false, "2030-01-10T13:00:00Z", "active", kSoon, kExpiry,
         "Истекает сегодня в 16:00"},
        {"in an hour, written with an offset", 50, 30, false, "2030-01-10T16:00:00+03:00", "active",
         kSoon, kExpiry, "Истекает сегодня в 16:00"},
        {"after local midnight", 50, 30, false, "2030-01-10T21:00:00Z", "active", kSoon, kExpiry,
         "Истекает завтра в 00:00"},
        {"late tomorrow", 50, 30, false, "2030-01-11T20:59:00Z", "active", kSoon, kExpiry,
         "Истекает завтра в 23:59"},
        {"in 1 day 10 h, the day after tomorrow", 50, 30, false, "2030-01-11T22:00:00Z", "active",
         kSoon, kExpiry, "Действует ещё 1 день"},
        {"in 2 days 23 h", 50, 30, false, "2030-01-13T11:00:00Z", "active", kSoon, kExpiry,
         "Действует ещё 2 дня"},
        {"in exactly 3 days", 50, 30, false, "2030-01-13T12:00:00Z", "active", kNone, kNoFigure,
         ""},
        {"far ahead", 50, 30, false, kFar, "active", kNone, kNoFigure, ""},
        {"no end", 50, 30, false, "", "active", kNone, kNoFigure, ""},
        {"blank end", 50, 30, false, " \t", "active", kNone, kNoFigure, ""},
        {"an end that does not read as a date", 50, 30, false, "завтра", "active", kNone, kNoFigure,
         ""},
        {"an end with a space before it", 50, 30, false, " 2030-01-10T13:00:00Z", "active", kNone,
         kNoFigure, ""},
    };
    for (const Case& c : cases) check(c);
}

// The same end eight hours after 12:00Z falls on either side of local midnight depending on the
// offset. +180 gives 23:00 today, +300 gives 01:00 tomorrow, −300 gives 15:00 today, and +345
// keeps its 45 minutes. Without a local time, an end within a day gets only a generic text, while
// longer spans still count days.
TEST(AccountWarningTest, TellsTodayFromTomorrowByTheMachinesZone) {
    const char* inEightHours = "2030-01-10T20:00:00Z";
    const Case cases[] = {
        {"UTC+3", 50, 30, false, inEightHours, "active", kSoon, kExpiry, "Истекает сегодня в 23:00",
         kNow, 180},
        {"UTC+5", 50, 30, false, inEightHours, "active", kSoon, kExpiry, "Истекает завтра в 01:00",
         kNow, 300},
        {"UTC-5", 50, 30, false, inEightHours, "active", kSoon, kExpiry, "Истекает сегодня в 15:00",
         kNow, -300},
        {"UTC+5:45", 50, 30, false, inEightHours, "active", kSoon, kExpiry,
         "Истекает завтра в 01:45", kNow, 345},
        {"UTC+14, just before local midnight", 50, 30, false, "2030-01-10T11:00:00Z", "active",
         kSoon, kExpiry, "Истекает завтра в 01:00", "2030-01-10T09:00:00Z", 840},
        {"UTC-12, the same two instants", 50, 30, false, "2030-01-10T11:00:00Z", "active", kSoon,
         kExpiry, "Истекает сегодня в 23:00", "2030-01-10T09:00:00Z", -720},
        {"new year's eve in UTC-5", 50, 30, false, "2031-01-01T01:00:00Z", "active", kSoon, kExpiry,
         "Истекает сегодня в 20:00", "2030-12-31T20:00:00Z", -300},
        {"new year's eve in UTC+3", 50, 30, false, "2031-01-01T01:00:00Z", "active", kSoon, kExpiry,
         "Истекает завтра в 04:00", "2030-12-31T20:00:00Z", 180},
        {"no local time, within a day", 50, 30, false, "2030-01-10T13:00:00Z", "active", kSoon,
         kExpiry, "Истекает менее чем через сутки", kNow, std::nullopt},
        {"no local time, 2 days 23 h", 50, 30, false, "2030-01-13T11:00:00Z", "active", kSoon,
         kExpiry, "Действует ещё 2 дня", kNow, std::nullopt},
    };
    for (const Case& c : cases) check(c);
}

// The rows fix the precedence: expired beats a used-up balance, a used-up balance beats an end
// within the hour, and an end soon beats a low balance. A low balance shows when the end is
// exactly three days off, which is outside the warning window.
TEST(AccountWarningTest, ShowsTheMostPressingOfSeveral) {
    const Case cases[] = {
        {"expired and used up", 50, -1, false, "2030-01-09T12:00:00Z", "active", kExpired, kExpiry,
         "Срок действия ключа истёк"},
        {"expired by date, quota exhausted by status", 50, 30, false, "2030-01-09T12:00:00Z",
         "quota_exhausted", kExpired, kExpiry, "Срок действия ключа истёк"},
        {"used up and ending within the hour", 50, 0, false, "2030-01-10T13:00:00Z", "active",
         kUsedUp, kBalance, "Баланс исчерпан"},
        {"low and ending within the hour", 50, 1.2, false, "2030-01-10T13:00:00Z", "active", kSoon,
         kExpiry, "Истекает сегодня в 16:00"},
        {"low and ending in 3 days", 50, 1.2, false, "2030-01-13T12:00:00Z", "active", kLow,
         kBalance, "Баланс почти исчерпан: осталось $1.20"},
    };
    for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace tovi
