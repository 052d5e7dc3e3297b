#pragma once
// A test's own user profile: USERPROFILE and LOCALAPPDATA of this process point
// into a scratch folder for the life of the fixture, so connecting, backing up and
// restoring act on files the test controls.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "../support/scratch_folder.h"
#include "platform/environment.h"
#include "platform/utf16.h"

namespace tovi::testing_support {

// The user's persistent variable (HKEY_CURRENT_USER\\Environment), or nothing.
inline std::optional<std::string> userEnvironmentValue(const wchar_t* name) {
    wchar_t buffer[256];
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Environment", name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return platform::utf8(buffer);
}

class AgentProfileTest : public ::testing::Test {
protected:
    static constexpr char kKey[] = "tk-live-0123456789abcdef";
    static constexpr char kRoot[] = "https://gw.example";

    void SetUp() override {
        for (const char* name : kVariables) saved_.push_back(platform::lookupEnv(name));
        ASSERT_TRUE(platform::setEnv("USERPROFILE", dir.path("home")));
        ASSERT_TRUE(platform::setEnv("LOCALAPPDATA", dir.path("local")));
        ASSERT_TRUE(platform::unsetEnv("TOVIHUB_API_KEY"));
        for (const char* name : {"HERMES_HOME", "TOVIHUB_DEV_MODE", "TOVIHUB_SERVER_URL"})
            ASSERT_TRUE(platform::unsetEnv(name));
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) (void)platform::setEnv(kVariables[i], *saved_[i]);
            else (void)platform::unsetEnv(kVariables[i]);
        }
    }

    // Paths relative to the scratch folder: "home\\..." is under USERPROFILE,
    // "local\\..." under LOCALAPPDATA.
    ScratchFolder dir;

private:
    static constexpr const char* kVariables[] = {"USERPROFILE",      "LOCALAPPDATA",
                                                 "TOVIHUB_API_KEY",  "HERMES_HOME",
                                                 "TOVIHUB_DEV_MODE", "TOVIHUB_SERVER_URL"};
    std::vector<std::optional<std::string>> saved_;
};

}  // namespace tovi::testing_support
