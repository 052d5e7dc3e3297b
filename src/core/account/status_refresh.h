#pragma once
// When the Client refreshes the account figures on its own, and what a refresh's
// result does to the figures already shown. Pure: the clock comes in as numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/account/account_card.h"
#include "core/account/account_warning.h"
#include "core/config/backup_names.h"

namespace tovi {

// How often the figures are refreshed while the Client runs, and how old the last
// reply must be for the window's activation to bring a fresh one.
inline constexpr std::int64_t kStatusRefreshSeconds = 15 * 60;
inline constexpr std::int64_t kRefreshOnActivationSeconds = 5 * 60;

struct RefreshTiming {
    std::int64_t intervalSeconds = kStatusRefreshSeconds;
    std::int64_t activationAgeSeconds = kRefreshOnActivationSeconds;
};

// The timing for a shortened interval (a test's): the activation age never exceeds it.
RefreshTiming refreshTiming(std::int64_t intervalSeconds);

enum class RefreshTrigger {
    timer,      // the refresh timer fired (it is set again after every reply)
    activated,  // the user brought the window to the front
};

struct RefreshState {
    bool hasKey = false;        // a key whose figures can be asked for
    bool queryRunning = false;  // a status query of any kind is on its way
    // When the last reply (accepted or not) arrived, on the clock of `now`;
    // nothing before the first.
    std::optional<std::int64_t> lastReplyAt;
};

// Whether to start an automatic refresh now (seconds on a steady clock). Never
// while a query runs or without a key; on activation only when there was a reply
// and it is at least the activation age old; the timer also skips a reply younger
// than that (one that activation or the user has just brought).
bool automaticRefreshDue(RefreshTrigger trigger, const RefreshState& state, std::int64_t now,
                         const RefreshTiming& timing = {});

enum class RefreshOrigin { user, automatic };

enum class FiguresAfterRefresh {
    showReply,   // the reply's figures replace the shown ones
    showDashes,  // the figures become "—" (a failed refresh the user asked for)
    keepGreyed,  // the last figures stay, greyed, marked with the time of their reply
};

// What a finished refresh does to the figures: an automatic one that fails never
// replaces good figures with dashes.
FiguresAfterRefresh figuresAfterRefresh(RefreshOrigin origin, bool succeeded, bool figuresShown);

// The card of the reply the figures come from, made again at a later moment: the
// same reply warns differently as the clock moves on ("Истекает сегодня в 21:00"
// becomes "Срок действия ключа истёк" at 21:00, "завтра" becomes "сегодня" after
// midnight), also while every refresh fails and no newer reply comes. Nothing when
// its warning still reads as the shown one.
std::optional<AccountCard> cardAtLaterMoment(const keyStatusResponse& reply, std::string_view key,
                                             const AccountWarning& shown,
                                             std::int64_t nowUtcSeconds,
                                             const ToLocalTime& toLocal);

// Whether the taskbar button should flash: the reply brought a warning that was not
// shown before, while the window is not in front.
bool flashForWarning(AccountAlert before, AccountAlert after, bool windowInFront);

// "обновлено в 14:05" for a reply of today, "обновлено 16.12 в 14:05" for an older one.
std::string updatedAtText(const LocalTimestamp& reply, const LocalTimestamp& now);

}  // namespace tovi
