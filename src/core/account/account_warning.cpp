#include "core/account/account_warning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/base/product_facts.h"
#include "core/base/russian_plural.h"
#include "core/base/text.h"

namespace tovi {

namespace {

constexpr std::int64_t kDaySeconds = 24 * 60 * 60;
constexpr RussianNounForms kDays{"день", "дня", "дней"};

// Dollars in whole cents, rounded as the card rounds them. Kept in a double: exact
// for any real balance, and still in proportion for absurd ones.
double cents(double dollars) {
    return std::round(std::clamp(dollars, -1e300, 1e300) * 100);
}

std::string hourMinute(const LocalTimestamp& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.minute);
    return buf;
}

// "Истекает сегодня в 21:00" and "Истекает завтра в 09:30" by the local calendar,
// else the whole days that are left ("Действует ещё 2 дня"): never more than there are.
std::string endsSoonText(std::int64_t end, std::int64_t now, const ToLocalTime& toLocal) {
    const std::int64_t left = end - now;
    const std::optional<LocalTimestamp> localEnd = toLocal ? toLocal(end) : std::nullopt;
    const std::optional<LocalTimestamp> localNow = toLocal ? toLocal(now) : std::nullopt;
    if (localEnd && localNow) {
        const std::int64_t days = daysFromCivil(localEnd->year, localEnd->month, localEnd->day) -
                                  daysFromCivil(localNow->year, localNow->month, localNow->day);
        if (days == 0) return "Истекает сегодня в " + hourMinute(*localEnd);
        if (days == 1) return "Истекает завтра в " + hourMinute(*localEnd);
    } else if (left < kDaySeconds) {
        return "Истекает менее чем через сутки";
    }
    // Two calendar days ahead is more than a day away, unless a clock change shortened one.
    return "Действует ещё " + russianCount(std::max<std::int64_t>(1, left / kDaySeconds), kDays);
}

AccountWarning warning(AccountAlert alert, std::string text) {
    const bool aboutExpiry = alert == AccountAlert::expired || alert == AccountAlert::endsSoon;
    return {alert, aboutExpiry ? AlertFigure::expiry : AlertFigure::balance, std::move(text)};
}

}  // namespace

AccountWarning accountWarning(const keyStatusResponse& reply, std::int64_t nowUtcSeconds,
                              const ToLocalTime& toLocal) {
    const std::string status = unicodeLower(trimSpaceView(reply.Status));
    // A plain pair rather than an optional: MinGW's GCC takes the optional's value
    // for uninitialised in the comparisons below.
    std::int64_t endAt = 0;
    bool hasEnd = false;
    if (!trimSpaceView(reply.ExpiresAt).empty()) {
        if (const std::optional<std::int64_t> parsed = parseRfc3339(reply.ExpiresAt)) {
            endAt = *parsed;
            hasEnd = true;
        }
    }

    if (status == "expired" || (hasEnd && endAt <= nowUtcSeconds))
        return warning(AccountAlert::expired, "Срок действия ключа истёк");

    const std::optional<double> balance =
        reply.AvailableGiven ? std::optional(cents(reply.Available)) : std::nullopt;
    if (status == "quota_exhausted" || (balance && *balance <= 0))
        return warning(AccountAlert::balanceUsedUp, "Баланс исчерпан");

    if (hasEnd && endAt - nowUtcSeconds < kEndsSoonSeconds)
        return warning(AccountAlert::endsSoon, endsSoonText(endAt, nowUtcSeconds, toLocal));

    if (balance) {
        const bool low = hasSpendingLimit(reply)
                             ? *balance * 100 <= cents(reply.Quota) * kLowBalancePercentOfLimit
                             : *balance <= kLowBalanceCentsWithoutLimit;
        if (low)
            return warning(AccountAlert::lowBalance,
                           "Баланс почти исчерпан: осталось " + moneyText(reply.Available));
    }
    return {};
}

}  // namespace tovi
