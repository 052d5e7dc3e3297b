#pragma once
// The account card for an accepted reply: the figures, the warning above them and
// the words of the button that acts on it, made to agree with each other.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/account/account_view.h"
#include "core/account/account_warning.h"

namespace tovi {

struct AccountCard {
    AccountView view;
    AccountWarning warning;
    std::string actionCaption;  // the button beside the warning; empty without one
};

// accountView and accountWarning together. A balance warning on a key without a
// personal limit shows the balance it speaks of ("$1.50", or "—" when the reply
// carries none) instead of "Без ограничения", so that the card never reads
// "Без ограничения" beside "Баланс исчерпан". A key whose end has passed by the clock
// reads as ended on the state line too, whatever status the reply gave.
AccountCard accountCard(const keyStatusResponse& reply, std::string_view key,
                        std::int64_t nowUtcSeconds, const ToLocalTime& toLocal);

}  // namespace tovi
