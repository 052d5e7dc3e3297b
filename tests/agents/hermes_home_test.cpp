// Hermes reads its configuration from one home folder. Connecting, detecting,
// backing up and restoring must all act on that one file, on real folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "agent_profile_fixture.h"
#include "agents/backup.h"
#include "agents/configure.h"
#include "agents/detection.h"
#include "agents/disconnect.h"
#include "core/config/backup_names.h"
#include "core/config/yaml_compose.h"
#include "platform/environment.h"
#include "platform/utf16.h"

namespace tovi::agents {
namespace {

using testing_support::AgentProfileTest;

constexpr char kNewHome[] = "local\\hermes\\config.yaml";
constexpr char kOldHome[] = "home\\.hermes\\config.yaml";
constexpr char kOwnHome[] = "own home\\config.yaml";  // HERMES_HOME points at "own home"
constexpr char kNotFound[] = "резервная копия для этого приложения не найдена";

struct HomeCase {
    const char* name;
    std::map<std::string, std::string> files;  // relative to the scratch folder
    bool homeVariable;                         // HERMES_HOME set to "own home"
    const char* chosen;
};

void PrintTo(const HomeCase& c, std::ostream* os) {
    *os << c.name;
}

class HermesFilesTest : public AgentProfileTest {
  protected:
    size_t backupsOf(std::string_view name) const {
        const std::filesystem::path file(platform::utf16(dir.path(name)));
        size_t n = 0;
        std::error_code ec;
        // Copies only: a file the connect created also gets its absence record.
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
            const std::wstring found = entry.path().filename().wstring();
            n += found.rfind(file.filename().wstring() + L".tovihub-backup-", 0) == 0 &&
                 !isAbsentMarkerName(platform::utf8(found));
        }
        return n;
    }
};

class HermesHomeTest : public HermesFilesTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(HermesHomeTest, ConnectDetectionBackupAndRestoreUseTheHomeHermesReads) {
    const HomeCase& c = GetParam();
    for (const auto& [name, content] : c.files) dir.put(name, content);
    if (c.homeVariable) {
        ASSERT_TRUE(platform::setEnv("HERMES_HOME", dir.path("own home")));
    }
    const std::string before = dir.bytes(c.chosen).value_or("");

    const Status connected = configureAgent("hermes", kKey, kRoot);
    ASSERT_TRUE(connected) << connected.text();
    EXPECT_EQ(dir.bytes(c.chosen), *composeHermesConfig(before, kRoot, kKey));
    EXPECT_EQ(backupsOf(c.chosen), c.files.count(c.chosen));
    for (const char* other : {kNewHome, kOldHome, kOwnHome}) {
        if (other == std::string(c.chosen)) continue;
        SCOPED_TRACE(other);
        const auto kept = c.files.find(other);
        EXPECT_EQ(dir.bytes(other),
                  kept == c.files.end() ? std::nullopt : std::optional(kept->second));
        EXPECT_EQ(backupsOf(other), 0u);
    }
    // A home the user never had is not made either.
    if (std::string(c.chosen) != kNewHome && !c.files.count(kNewHome)) {
        EXPECT_FALSE(dir.exists("local\\hermes"));
    }

    const AgentState state = detectOneAgentByID("hermes");
    EXPECT_EQ(state.ConfigPath, dir.path(c.chosen));
    EXPECT_TRUE(state.Configured);

    const Status restored = restoreAgentFiles(agentByID("hermes").value());
    if (c.files.count(c.chosen)) {
        ASSERT_TRUE(restored) << restored.text();
        EXPECT_EQ(dir.bytes(c.chosen), before);
    } else {
        EXPECT_EQ(restored.text(), kNotFound);
    }
}

const std::string kUserConfig = "model:\n  default: my-model\nterminal:\n  backend: local\n";
const std::string kOtherConfig = "toolsets:\n  - web\n";

INSTANTIATE_TEST_SUITE_P(
    Homes, HermesHomeTest,
    ::testing::Values(
        // The script installer's home, with the user's conversations and keys beside it.
        HomeCase{"OnlyTheProfileHome",
                 {{kOldHome, kUserConfig}, {"home\\.hermes\\.env", "OPENROUTER_API_KEY=x\n"}},
                 false,
                 kOldHome},
        // The folder decides, not whether config.yaml exists yet.
        HomeCase{
            "TheProfileHomeWithoutAConfig", {{"home\\.hermes\\.env", "A=1\n"}}, false, kOldHome},
        HomeCase{"OnlyTheWindowsHome", {{kNewHome, kUserConfig}}, false, kNewHome},
        HomeCase{"BothHomesTheWindowsOneWins",
                 {{kNewHome, kUserConfig}, {kOldHome, kOtherConfig}},
                 false,
                 kNewHome},
        HomeCase{"NeitherHome", {}, false, kNewHome},
        HomeCase{"HomeVariableWithAFile",
                 {{kOwnHome, kUserConfig}, {kNewHome, kOtherConfig}, {kOldHome, kOtherConfig}},
                 true,
                 kOwnHome},
        HomeCase{"HomeVariableWithoutAFile",
                 {{kNewHome, kOtherConfig}, {kOldHome, kOtherConfig}},
                 true,
                 kOwnHome}),
    [](const ::testing::TestParamInfo<HomeCase>& p) { return std::string(p.param.name); });

// The home Hermes reads moves after a connect (its Windows home folder appears,
// HERMES_HOME is set or changed): the way back still acts on the file the connect
// wrote, and leaves the home chosen now as it is.
struct MovedHomeCase {
    const char* what;
    const char* homeAtConnect;  // HERMES_HOME then (a folder in the scratch folder), or none
    const char* written;
    const char* homeAfter;  // HERMES_HOME since, or none: the Windows home folder appears
    const char* now;
};

using HermesMovedHomeTest = HermesFilesTest;

TEST_F(HermesMovedHomeTest, TheWayBackActsOnTheFileTheConnectWrote) {
    const MovedHomeCase cases[] = {
        {"a new Windows home", nullptr, kOldHome, nullptr, kNewHome},
        {"HERMES_HOME set since", nullptr, kOldHome, "own home", kOwnHome},
        {"HERMES_HOME changed since", "own home", kOwnHome, "other home",
         "other home\\config.yaml"},
    };
    const auto setHome = [&](const char* home) {
        return home ? platform::setEnv("HERMES_HOME", dir.path(home))
                    : platform::unsetEnv("HERMES_HOME");
    };
    for (const MovedHomeCase& c : cases) {
        for (const bool disconnect : {true, false}) {
            SCOPED_TRACE(std::string(c.what) +
                         (disconnect ? ", disconnect" : ", original settings"));
            for (const char* folder : {"home", "local", "own home", "other home"})
                std::filesystem::remove_all(platform::utf16(dir.path(folder)));
            ASSERT_TRUE(setHome(c.homeAtConnect));
            dir.put(c.written, kUserConfig);
            ASSERT_TRUE(configureAgent("hermes", kKey, kRoot));
            ASSERT_NE(dir.bytes(c.written), kUserConfig);

            ASSERT_TRUE(setHome(c.homeAfter));
            dir.put(c.now, kOtherConfig);
            const Status s = disconnect ? disconnectAgent("hermes", {{kRoot}, {kKey}})
                                        : restoreOriginalSettings("hermes");
            EXPECT_TRUE(s) << s.text();
            EXPECT_EQ(dir.bytes(c.written), kUserConfig);
            EXPECT_EQ(dir.bytes(c.now), kOtherConfig);
            EXPECT_EQ(backupsOf(c.now), 0u);
        }
    }
}

}  // namespace
}  // namespace tovi::agents
