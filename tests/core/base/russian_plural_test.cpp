#include "core/base/russian_plural.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tovi {
namespace {

constexpr RussianNounForms kDays{"день", "дня", "дней"};

TEST(RussianPluralTest, PicksTheFormByTheLastTwoDigits) {
    struct Case {
        std::int64_t count;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0 дней"},
        {1, "1 день"},
        {2, "2 дня"},
        {3, "3 дня"},
        {4, "4 дня"},
        {5, "5 дней"},
        {9, "9 дней"},
        {10, "10 дней"},
        {11, "11 дней"},
        {12, "12 дней"},
        {14, "14 дней"},
        {15, "15 дней"},
        {20, "20 дней"},
        {21, "21 день"},
        {22, "22 дня"},
        {24, "24 дня"},
        {25, "25 дней"},
        {100, "100 дней"},
        {101, "101 день"},
        {111, "111 дней"},
        {112, "112 дней"},
        {121, "121 день"},
        {1004, "1004 дня"},
        {1011, "1011 дней"},
        {-1, "-1 день"},
        {-3, "-3 дня"},
        {-12, "-12 дней"},
        {INT64_MIN, "-9223372036854775808 дней"},  // ...808: no overflow taking the magnitude
    };
    for (const Case& c : cases) EXPECT_EQ(russianCount(c.count, kDays), c.expected) << c.count;
}

}  // namespace
}  // namespace tovi
