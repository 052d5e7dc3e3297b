/*
 * Decides when the account figures refresh on their own, what a finished query does to the shown
 * figures, when a card rebuilt later replaces the shown one, and how the update time is worded.
 * Clock and state come in as arguments, so the same inputs always give the same answer.
 */
#include "core/account/status_refresh.h"

#include <algorithm>
#include <cstdio>

namespace tovi {

RefreshTiming refreshTiming(std::int64_t intervalSeconds) {
    RefreshTiming timing;
    // A zero or negative interval keeps the default timing of 15 and 5 minutes.
    if (intervalSeconds <= 0) return timing;
    timing.intervalSeconds = intervalSeconds;
    // An interval of 60 gives an activation age of 60; an interval of 3600 keeps the age at 300.
    timing.activationAgeSeconds = std::min(kRefreshOnActivationSeconds, intervalSeconds);
    return timing;
}

bool automaticRefreshDue(RefreshTrigger trigger, const RefreshState& state, std::int64_t now,
                         const RefreshTiming& timing) {
    if (!state.hasKey || state.queryRunning) return false;
    // Before the first reply the start-up or the user's own query is still to come.
    if (!state.lastReplyAt) return trigger == RefreshTrigger::timer;
    // Timer and activation share this test, and intervalSeconds is not read here: with a reply at
    // 1000 and an age of 300, now 1299 gives false and 1300 gives true.
    return now - *state.lastReplyAt >= timing.activationAgeSeconds;
}

FiguresAfterRefresh figuresAfterRefresh(RefreshOrigin origin, bool succeeded, bool figuresShown) {
    if (succeeded) return FiguresAfterRefresh::showReply;
    // Dashes follow a failed user query, or a failed automatic one while no figures are shown.
    if (origin == RefreshOrigin::automatic && figuresShown) return FiguresAfterRefresh::keepGreyed;
    return FiguresAfterRefresh::showDashes;
}

std::optional<AccountCard> cardAtLaterMoment(const keyStatusResponse& reply, std::string_view key,
                                             const AccountWarning& shown,
                                             std::int64_t nowUtcSeconds,
                                             const ToLocalTime& toLocal) {
    AccountCard card = accountCard(reply, key, nowUtcSeconds, toLocal);
    // Only the warning's alert and text are compared, so a card differing elsewhere still yields
    // nothing.
    if (card.warning.alert == shown.alert && card.warning.text == shown.text) return std::nullopt;
    return card;
}

bool flashForWarning(AccountAlert before, AccountAlert after, bool windowInFront) {
    return !windowInFront && after != AccountAlert::none && after != before;
}

std::string updatedAtText(const LocalTimestamp& reply, const LocalTimestamp& now) {
    char buf[48];
    // The year is compared too, so a reply from the same day and month a year earlier is not read
    // as today.
    const bool today = reply.year == now.year && reply.month == now.month && reply.day == now.day;
    if (today) {
        std::snprintf(buf, sizeof buf, "обновлено в %02d:%02d", reply.hour, reply.minute);
    } else {
        std::snprintf(buf, sizeof buf, "обновлено %02d.%02d в %02d:%02d", reply.day, reply.month,
                      reply.hour, reply.minute);
    }
    return buf;
}

}  // namespace tovi
