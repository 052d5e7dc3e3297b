#include "core/base/error.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace tovi {
namespace {

Result<int> half(int n) {
    if (n % 2) return Error{"нечётное число", 0};
    return n / 2;
}

TEST(ResultTest, CarriesValueOrError) {
    auto good = half(4);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 2);
    auto bad = half(3);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().text, "нечётное число");
    EXPECT_FALSE(bad.status().ok());
}

// A Status may be a success, which has no value to give.
static_assert(!std::is_constructible_v<Result<int>, Status>);
static_assert(!std::is_convertible_v<Status, Result<int>>);
static_assert(std::is_convertible_v<Error, Result<int>>);

}  // namespace
}  // namespace tovi
