#include "platform/user_environment.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tovi::platform {
namespace {

constexpr wchar_t kName[] = L"TOVI_TEST_USER_VARIABLE";

bool isSet() {
    return RegGetValueW(HKEY_CURRENT_USER, L"Environment", kName, RRF_RT_REG_SZ, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

TEST(UserEnvironmentTest, DeletingRemovesTheVariableAndAMissingOneIsNoError) {
    ASSERT_TRUE(setUserEnv("TOVI_TEST_USER_VARIABLE", "value"));
    ASSERT_TRUE(isSet());
    const Status deleted = deleteUserEnv("TOVI_TEST_USER_VARIABLE");
    EXPECT_TRUE(deleted) << deleted.text();
    EXPECT_FALSE(isSet());
    const Status again = deleteUserEnv("TOVI_TEST_USER_VARIABLE");
    EXPECT_TRUE(again) << again.text();
}

}  // namespace
}  // namespace tovi::platform
