#include "core/account/account_view.h"

#include <gtest/gtest.h>

#include "../../support/fixed_zone.h"

namespace tovi {
namespace {

TEST(ParseRfc3339Test, ReadsInstantsWithOffsetsAndFractions) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2030-01-02T03:04:05Z", 1893553445},
        {"2030-01-02T03:04:05.999999Z", 1893553445},  // the fraction is dropped
        {"2030-01-02T06:04:05+03:00", 1893553445},
        {"2030-01-01T22:34:05-04:30", 1893553445},
        {"2030-01-02t03:04:05z", 1893553445},
        {"2024-02-29T12:00:00Z", 1709208000},
        {"1969-12-31T23:59:59Z", -1},
        {"2016-12-31T23:59:60Z", 1483228799},  // a leap second stays in its minute
        {" 2030-01-02T03:04:05Z", std::nullopt},
        {"2030-01-02T03:04:05Z ", std::nullopt},
        {"2030-01-02 03:04:05Z", std::nullopt},
        {"2030-01-02T03:04:05", std::nullopt},
        {"2030-01-02T03:04Z", std::nullopt},
        {"2030-01-02T03:04:05.Z", std::nullopt},
        {"2030-01-02T03:04:05+0300", std::nullopt},
        {"2030-01-02T03:04:05+24:00", std::nullopt},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2030-04-31T00:00:00Z", std::nullopt},
        {"2030-13-01T00:00:00Z", std::nullopt},
        {"2030-01-02T24:00:00Z", std::nullopt},
        {"2030-01-02T23:60:00Z", std::nullopt},
        {"2030-1-02T03:04:05Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseRfc3339(c.text), c.expected) << c.text;
}

TEST(FormatExpiryTest, ShowsLocalTimeOrTheTextAsReceived) {
    struct Case {
        const char* text;
        int zoneMinutes;
        const char* expected;
    };
    const Case cases[] = {
        {"", 0, "без срока"},
        {" \t ", 180, "без срока"},
        {"2030-01-02T03:04:05Z", 0, "02.01.2030 03:04"},
        {"2030-01-02T03:04:05Z", 180, "02.01.2030 06:04"},
        {"2030-01-01T23:30:59.999-02:00", 0, "02.01.2030 01:30"},
        {"2030-01-01T00:10:00+05:30", -60, "31.12.2029 17:40"},
        {"2024-02-28T23:00:00Z", 120, "29.02.2024 01:00"},
        {" 2030-01-02T03:04:05Z", 0, " 2030-01-02T03:04:05Z"},
        {"завтра", 0, "завтра"},
        {"2030-02-30T00:00:00Z", 0, "2030-02-30T00:00:00Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatExpiry(c.text, zoneAt(c.zoneMinutes)), c.expected) << c.text;
}

TEST(FormatExpiryTest, InstantTheConverterRefusesIsShownAsReceived) {
    const ToLocalTime refuses = [](std::int64_t) -> std::optional<LocalTimestamp> { return std::nullopt; };
    EXPECT_EQ(formatExpiry("0001-01-01T00:00:00Z", refuses), "0001-01-01T00:00:00Z");
    EXPECT_EQ(formatExpiry("2030-01-02T03:04:05Z", ToLocalTime()), "2030-01-02T03:04:05Z");
}

TEST(RussianStatusTest, TranslatesKnownStatusesTrimmedAndInAnyCase) {
    struct Case {
        const char* status;
        const char* expected;
    };
    const Case cases[] = {
        {"active", "активен"},
        {"expired", "срок действия истёк"},
        {"EXPIRED", "срок действия истёк"},
        {" expired ", "срок действия истёк"},
        {"Inactive", "отключён"},
        {"quota_exhausted", "лимит исчерпан"},
        {"\xC2\xA0Quota_Exhausted\n", "лимит исчерпан"},
        {"", "подключено"},
        {"  ", "  "},
        {" Trial ", " Trial "},
        {"quota exhausted", "quota exhausted"},
    };
    for (const Case& c : cases) EXPECT_EQ(russianStatus(c.status), c.expected) << c.status;
}

TEST(TitleCaseTest, RaisesTheFirstLetterOfEveryWord) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"срок действия истёк", "Срок Действия Истёк"},
        {"ёж и ёлка", "Ёж И Ёлка"},
        {"лимит исчерпан", "Лимит Исчерпан"},
        {"some_new_status", "Some_new_status"},
        {"trial-period.ends", "Trial-Period.Ends"},
        {"x1y 2nd", "X1y 2nd"},
        {"a\xC2\xA0" "b\xE3\x80\x80" "c", "A\xC2\xA0" "B\xE3\x80\x80" "C"},  // non-ASCII spaces separate
        {"«срок»", "«срок»"},  // non-ASCII punctuation does not
        {"άλφα ωμέγα", "Άλφα Ωμέγα"},
        {"ǆemal", "ǅemal"},
        {"Уже Заглавные", "Уже Заглавные"},
        {"\xFF" "abc def", "\xFF" "abc Def"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(titleCase(c.text), c.expected) << c.text;
}

TEST(MoneyTextTest, DollarsWithTwoDecimals) {
    struct Case {
        double amount;
        const char* expected;
    };
    const Case cases[] = {
        {0, "$0.00"},
        {12.5, "$12.50"},
        {37.499, "$37.50"},
        {1234567.891, "$1234567.89"},
        {-3.456, "$-3.46"},
        {-0.001, "$0.00"},
        {1e15, "$1000000000000000.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(moneyText(c.amount), c.expected) << c.amount;
}

TEST(FallbackDashTest, BlankBecomesDashOtherTextStaysAsReceived) {
    EXPECT_EQ(fallbackDash(""), "—");
    EXPECT_EQ(fallbackDash(" \t\xC2\xA0"), "—");
    EXPECT_EQ(fallbackDash(" Анна "), " Анна ");
}

TEST(StatusToneTest, ColourFollowsTheSameComparisonAsTheText) {
    struct Case {
        const char* status;
        PanelTone expected;
    };
    const Case cases[] = {
        {"active", PanelTone::success},
        {"", PanelTone::success},
        {"trial", PanelTone::success},
        {"expired", PanelTone::error},
        {"EXPIRED", PanelTone::error},
        {" expired ", PanelTone::error},
        {"Inactive", PanelTone::error},
        {"QUOTA_EXHAUSTED\t", PanelTone::error},
    };
    for (const Case& c : cases) EXPECT_EQ(statusTone(c.status), c.expected) << c.status;
}

TEST(StateLineTest, FailuresAreShownInTheErrorColour) {
    EXPECT_EQ(connectFailedStateLine().text, "Ключ не подключён");
    EXPECT_EQ(connectFailedStateLine().tone, PanelTone::error);
    EXPECT_EQ(refreshFailedStateLine().text, "Проверка не выполнена");
    EXPECT_EQ(refreshFailedStateLine().tone, PanelTone::error);
}

class AccountViewTest : public ::testing::Test {
protected:
    static constexpr char kKey[] = "tovi-abcdefgh-1234";
    static constexpr char kMasked[] = "tov••••••••-1234";

    keyStatusResponse reply() const {
        keyStatusResponse r;
        r.OK = true;
        r.Name = "Анна";
        r.Status = "active";
        r.Quota = 50;
        r.QuotaUsed = 12.5;
        r.Available = 37.5;
        r.ExpiresAt = "2030-01-02T03:04:05Z";
        return r;
    }
    AccountView view(const keyStatusResponse& r) const { return accountView(r, kKey, zoneAt(180)); }
};

TEST_F(AccountViewTest, AcceptedKeyWithLimit) {
    const AccountView v = view(reply());
    EXPECT_EQ(v.state.text, "Активен");
    EXPECT_EQ(v.state.tone, PanelTone::success);
    EXPECT_EQ(v.detail, std::string("Анна  ·  ") + kMasked);
    EXPECT_EQ(v.balance, "$37.50");
    EXPECT_EQ(v.spent, "$12.50");
    EXPECT_EQ(v.limit, "$50.00");
    EXPECT_EQ(v.expiry, "02.01.2030 06:04");
}

TEST_F(AccountViewTest, UnlimitedOrNoQuotaHidesBalanceAndLimitButNotTheAmountSpent) {
    struct Case {
        bool unlimited;
        double quota;
    };
    for (const Case c : {Case{true, 50}, Case{false, 0}, Case{false, -1}}) {
        keyStatusResponse r = reply();
        r.Unlimited = c.unlimited;
        r.Quota = c.quota;
        const AccountView v = view(r);
        EXPECT_EQ(v.balance, "Без ограничения") << c.unlimited << c.quota;
        EXPECT_EQ(v.limit, "Без ограничения") << c.unlimited << c.quota;
        EXPECT_EQ(v.spent, "$12.50") << c.unlimited << c.quota;
    }
}

TEST_F(AccountViewTest, NegativeBalanceKeepsItsSign) {
    keyStatusResponse r = reply();
    r.Available = -2.25;
    EXPECT_EQ(view(r).balance, "$-2.25");
}

TEST_F(AccountViewTest, DetailLineWithoutAName) {
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"", kMasked},
        {"   ", kMasked},
        {" Анна ", std::string(" Анна   ·  ") + kMasked},
    };
    for (const Case& c : cases) {
        keyStatusResponse r = reply();
        r.Name = c.name;
        EXPECT_EQ(view(r).detail, c.expected) << c.name;
    }
}

TEST_F(AccountViewTest, StateLineForStatusesInAnyForm) {
    struct Case {
        const char* status;
        const char* text;
        PanelTone tone;
    };
    const Case cases[] = {
        {"EXPIRED", "Срок Действия Истёк", PanelTone::error},
        {" quota_exhausted ", "Лимит Исчерпан", PanelTone::error},
        {"", "Подключено", PanelTone::success},
        {"trial_period", "Trial_period", PanelTone::success},
    };
    for (const Case& c : cases) {
        keyStatusResponse r = reply();
        r.Status = c.status;
        const AccountView v = view(r);
        EXPECT_EQ(v.state.text, c.text) << c.status;
        EXPECT_EQ(v.state.tone, c.tone) << c.status;
    }
}

TEST_F(AccountViewTest, NoExpiryAndUnreadableExpiry) {
    keyStatusResponse r = reply();
    r.ExpiresAt = "";
    EXPECT_EQ(view(r).expiry, "без срока");
    r.ExpiresAt = "скоро";
    EXPECT_EQ(view(r).expiry, "скоро");
}

}  // namespace
}  // namespace tovi
