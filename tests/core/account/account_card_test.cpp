#include "core/account/account_card.h"

#include <gtest/gtest.h>

#include <optional>

#include "../../support/fixed_zone.h"
#include "../../support/status_reply.h"

namespace tovi {
namespace {

constexpr char kKey[] = "tovi-abcd-efgh-ijkl-mnop";
constexpr char kNow[] = "2030-01-10T12:00:00Z";
constexpr char kFar[] = "2030-06-01T00:00:00Z";

TEST(AccountCardTest, TheWarnedFigureAgreesWithTheWarning) {
    struct Case {
        const char* what;
        double quota;
        bool unlimited;
        std::optional<double> available;
        const char* status;
        const char* expiresAt;
        const char* balance;  // as the card shows it
        const char* limit;
        const char* warning;
        const char* action;
    };
    const Case cases[] = {
        {"limit, all well", 50, false, 37.5, "active", kFar, "$37.50", "$50.00", "", ""},
        {"limit, low", 50, false, 1.2, "active", kFar, "$1.20", "$50.00",
         "Баланс почти исчерпан: осталось $1.20", "Пополнить баланс"},
        {"no limit, plenty: the card keeps its word", 0, false, 150, "active", kFar,
         "Без ограничения", "Без ограничения", "", ""},
        {"no limit, low: the card shows the amount", 0, false, 1.5, "active", kFar, "$1.50",
         "Без ограничения", "Баланс почти исчерпан: осталось $1.50", "Пополнить баланс"},
        {"unlimited, used up", 50, true, -0.25, "active", kFar, "$-0.25", "Без ограничения",
         "Баланс исчерпан", "Пополнить баланс"},
        {"no limit, used up by status, no balance given", 0, false, std::nullopt, "quota_exhausted",
         kFar, "—", "Без ограничения", "Баланс исчерпан", "Пополнить баланс"},
        {"no limit, ends soon: the balance is not the matter", 0, false, 1.5, "active",
         "2030-01-12T12:00:00Z", "Без ограничения", "Без ограничения", "Действует ещё 2 дня",
         "Продлить ключ"},
        {"expired", 50, false, 30, "active", "2030-01-01T00:00:00Z", "$30.00", "$50.00",
         "Срок действия ключа истёк", "Продлить ключ"},
    };
    for (const Case& c : cases) {
        const keyStatusResponse r =
            statusReply(c.status, c.quota, c.unlimited, c.available, c.expiresAt);
        const AccountCard card = accountCard(r, kKey, *parseRfc3339(kNow), zoneAt(0));
        EXPECT_EQ(card.view.balance, c.balance) << c.what;
        EXPECT_EQ(card.view.limit, c.limit) << c.what;
        EXPECT_EQ(card.warning.text, c.warning) << c.what;
        EXPECT_EQ(card.actionCaption, c.action) << c.what;
    }
}

TEST(AccountCardTest, TheStateLineAgreesWithTheKeysEnd) {
    struct Case {
        const char* what;
        const char* status;
        const char* expiresAt;
        const char* state;
        PanelTone tone;
    };
    const Case cases[] = {
        {"active, far from its end", "active", kFar, "Активен", PanelTone::success},
        {"active in a reply taken before its end", "active", "2030-01-10T11:59:00Z",
         "Срок Действия Истёк", PanelTone::error},
        {"expired by the gateway", "expired", "2030-01-01T00:00:00Z", "Срок Действия Истёк",
         PanelTone::error},
    };
    for (const Case& c : cases) {
        const keyStatusResponse r = statusReply(c.status, 50, false, 30, c.expiresAt);
        const AccountCard card = accountCard(r, kKey, *parseRfc3339(kNow), zoneAt(0));
        EXPECT_EQ(card.view.state.text, c.state) << c.what;
        EXPECT_EQ(card.view.state.tone, c.tone) << c.what;
    }
}

}  // namespace
}  // namespace tovi
