#include "core/account/account_card.h"

namespace tovi {

AccountCard accountCard(const keyStatusResponse& reply, std::string_view key,
                        std::int64_t nowUtcSeconds, const ToLocalTime& toLocal) {
    AccountCard card{
        accountView(reply, key, toLocal), accountWarning(reply, nowUtcSeconds, toLocal), {}};
    switch (card.warning.figure) {
        case AlertFigure::balance:
            card.actionCaption = "Пополнить баланс";
            if (!hasSpendingLimit(reply))
                card.view.balance = reply.AvailableGiven ? moneyText(reply.Available) : kDash;
            break;
        case AlertFigure::expiry:
            card.actionCaption = "Продлить ключ";
            // The reply may be older than the key's end (figures kept while refreshes
            // fail): the state line must not read "Активен" under "ключ истёк".
            if (card.warning.alert == AccountAlert::expired)
                card.view.state = {titleCase(russianStatus("expired")), statusTone("expired")};
            break;
        case AlertFigure::none:
            break;
    }
    return card;
}

}  // namespace tovi
