#pragma once
// The warning of the account card: whether the key is about to stop working because
// its balance runs out or its validity ends. Pure: the moment and the machine's clock
// come in as arguments.
#include <cstdint>
#include <string>

#include "core/account/account_view.h"
#include "core/account/key_status.h"

namespace tovi {

enum class AccountAlert { none, lowBalance, balanceUsedUp, endsSoon, expired };

// The figure of the card that a warning is about; the window shows it in the warning colour.
enum class AlertFigure { none, balance, expiry };

struct AccountWarning {
    AccountAlert alert = AccountAlert::none;
    AlertFigure figure = AlertFigure::none;
    std::string text;  // the warning line; empty when all is well
};

// The one most pressing warning for an accepted reply, in this order:
//   1. expired: the end of validity is now or past, or the status is "expired".
//      It comes first because a top-up cannot bring back a key that has ended.
//   2. balance used up: a balance of $0.00 or less, or the status "quota_exhausted".
//   3. ends soon: valid for less than kEndsSoonSeconds. It goes before a low balance
//      because the end is certain, while a low balance only may run out first.
//   4. low balance: at most kLowBalancePercentOfLimit % of the personal limit, or at
//      most kLowBalanceCentsWithoutLimit when there is no limit (hasSpendingLimit).
// Amounts are compared in whole cents, as the card shows them, so that the warning
// never disagrees with the figure beside it. A figure the reply does not carry
// (no "available", a blank or unreadable "expires_at") gives no warning of its own.
// toLocal turns instants into the machine's local time for "сегодня в 21:00".
AccountWarning accountWarning(const keyStatusResponse& reply, std::int64_t nowUtcSeconds,
                              const ToLocalTime& toLocal);

}  // namespace tovi
