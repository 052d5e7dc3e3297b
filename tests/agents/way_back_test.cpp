// The way back over several connects: which backup disconnect and the original
// settings go back to, which backups stay, and the key's variable, on real files.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "agent_profile_fixture.h"
#include "agents/backup.h"
#include "agents/configure.h"
#include "agents/disconnect.h"
#include "agents/key_variable.h"
#include "core/config/backup_names.h"
#include "core/config/toml_compose.h"
#include "platform/environment.h"
#include "platform/user_environment.h"
#include "platform/utf16.h"

namespace tovi::agents {
namespace {

using testing_support::AgentProfileTest;
using testing_support::userEnvironmentValue;

constexpr char kGrok[] = "home\\.grok\\config.toml";
const std::string kMineA = "# mine\n[models]\ndefault = \"my-a\"\n\n[ui]\ntheme = \"dark\"\n";
const std::string kMineB = "# mine\n[models]\ndefault = \"my-b\"\n\n[ui]\ntheme = \"light\"\n";

const std::string kClaudeA =
    "{\n  \"env\": {\n    \"ANTHROPIC_BASE_URL\": \"https://a.example\"\n  },\n  \"theme\": "
    "\"dark\"\n}\n";
const std::string kClaudeB =
    "{\n  \"env\": {\n    \"ANTHROPIC_BASE_URL\": \"https://b.example\"\n  },\n  \"theme\": "
    "\"dark\"\n}\n";

class WayBackTest : public AgentProfileTest {
  protected:
    void TearDown() override {
        setKeyVariableUnusedHookForTests({});
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY");
        AgentProfileTest::TearDown();
    }

    static OurSettings ours() { return {{kRoot}, {kKey}}; }

    void fresh() {
        std::filesystem::remove_all(platform::utf16(dir.path("home")));
        std::filesystem::remove_all(platform::utf16(dir.path("local")));
    }

    // The file as the user leaves it: written, or deleted (nothing).
    void userLeaves(const char* name, const std::optional<std::string>& bytes) {
        if (bytes)
            dir.put(name, *bytes);
        else
            std::filesystem::remove(platform::utf16(dir.path(name)));
    }

    // The backup names of one file (copies and absence records), oldest first.
    std::vector<std::string> backupsOf(std::string_view name) const {
        const std::filesystem::path file(platform::utf16(dir.path(name)));
        const std::string fileName = platform::utf8(file.filename().wstring());
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
            names.push_back(platform::utf8(entry.path().filename().wstring()));
        return backupsOldestFirst(fileName, names);
    }
    std::optional<std::string> backupBytes(std::string_view name, const std::string& backup) const {
        return dir.bytes(std::string(name.substr(0, name.rfind('\\'))) + "\\" + backup);
    }
};

// connect → disconnect → the user changes the file → connect → disconnect: the
// second disconnect brings back what the user had before the second connect, and
// the original settings stay what the user had before the first.
struct CyclesCase {
    const char* what;
    const char* agent;
    const char* file;
    std::optional<std::string> first;    // nothing: no file
    std::optional<std::string> between;  // what the user leaves after the first disconnect
};

TEST_F(WayBackTest, DisconnectBringsBackTheStateBeforeTheLatestConnect) {
    const CyclesCase cases[] = {
        {"the user changed the file in between", "grok", kGrok, kMineA, kMineB},
        {"the user deleted the file in between", "grok", kGrok, kMineA, std::nullopt},
        {"the user made a file where connect had created one", "grok", kGrok, std::nullopt, kMineB},
        {"the user's own gateway address changed in between", "claude",
         "home\\.claude\\settings.json", kClaudeA, kClaudeB},
    };
    for (const CyclesCase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        userLeaves(c.file, c.first);
        ASSERT_TRUE(configureAgent(c.agent, kKey, kRoot));
        ASSERT_TRUE(disconnectAgent(c.agent, ours()));
        EXPECT_EQ(dir.bytes(c.file), c.first);

        userLeaves(c.file, c.between);
        ASSERT_TRUE(configureAgent(c.agent, kKey, kRoot));
        const Status s = disconnectAgent(c.agent, ours());
        EXPECT_TRUE(s) << s.text();
        EXPECT_EQ(dir.bytes(c.file), c.between);

        ASSERT_TRUE(configureAgent(c.agent, kKey, kRoot));
        ASSERT_TRUE(restoreOriginalSettings(c.agent));
        EXPECT_EQ(dir.bytes(c.file), c.first);
    }
}

// A backup made while the clock stood earlier (the repeated hour of a
// daylight-saving change, another time zone) is still the newer one.
TEST_F(WayBackTest, BackupsKeepTheirOrderWhenTheClockGoesBack) {
    const auto earlier = [] { return LocalTimestamp{2000, 10, 29, 2, 20, 0, 0}; };
    dir.put(kGrok, kMineA);
    ASSERT_TRUE(configureAgent("grok", kKey, kRoot));
    const std::optional<std::string> connected = dir.bytes(kGrok);
    ASSERT_TRUE(backupAgentFiles(agentByID("grok").value(), earlier));
    const auto backups = backupsOf(kGrok);
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backupBytes(kGrok, backups.back()), connected) << backups.back();

    dir.put(kGrok, "changed since\n");
    ASSERT_TRUE(restoreAgentFiles(agentByID("grok").value()));
    EXPECT_EQ(dir.bytes(kGrok), connected) << "«Восстановить конфигурацию» takes the newest backup";

    auto original = originalSettings("grok");
    ASSERT_TRUE(original) << original.error().text;
    ASSERT_TRUE(restoreOriginalSettings("grok"));
    EXPECT_EQ(dir.bytes(kGrok), kMineA) << "the original settings are the oldest backup";

    ASSERT_TRUE(restoreAgentFiles(agentByID("grok").value()));
    EXPECT_EQ(dir.bytes(kGrok), connected);
    ASSERT_TRUE(disconnectAgent("grok", ours()));
    EXPECT_EQ(dir.bytes(kGrok), kMineA);
}

// Each backup of a connected file is a copy of the key: a file keeps its oldest
// backup, its ten newest, and the newest one without our settings (the state
// disconnect goes back to); absence records count among them.
struct PruneCase {
    const char* what;
    const char* agent;
    const char* file;
    std::optional<std::string> first;
    std::optional<std::string> between;  // disconnect, this change, connect again; or not
    bool devGateway;  // the Client runs against the gateway of the developer override
};

TEST_F(WayBackTest, BackupsKeepTheOriginalTheTenNewestAndTheStateToGoBackTo) {
    const char* claude = "home\\.claude\\settings.json";
    const PruneCase cases[] = {
        {"the user's file", "grok", kGrok, kMineA, std::nullopt, false},
        {"a file connect created", "grok", kGrok, std::nullopt, std::nullopt, false},
        {"the user's change between two connects", "grok", kGrok, kMineA, kMineB, false},
        // Claude Code's file names no variable: only the gateway tells a connected copy.
        {"the developer's gateway", "claude", claude, kClaudeA, kClaudeB, true},
    };
    for (const PruneCase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        if (c.devGateway) {
            ASSERT_TRUE(platform::setEnv("TOVIHUB_DEV_MODE", "1"));
            ASSERT_TRUE(platform::setEnv("TOVIHUB_SERVER_URL", kRoot));
        }
        userLeaves(c.file, c.first);
        ASSERT_TRUE(configureAgent(c.agent, kKey, kRoot));
        if (c.between) {
            ASSERT_TRUE(disconnectAgent(c.agent, ours()));
            dir.put(c.file, *c.between);
            ASSERT_TRUE(configureAgent(c.agent, kKey, kRoot));
        }
        const std::optional<std::string> connected = dir.bytes(c.file);
        for (int i = 0; i < 14; ++i) ASSERT_TRUE(backupAgentFiles(agentByID(c.agent).value()));

        const auto backups = backupsOf(c.file);
        ASSERT_EQ(backups.size(), c.between ? 12u : 11u);
        EXPECT_EQ(isAbsentMarkerName(backups.front()), !c.first) << backups.front();
        if (c.first) {
            EXPECT_EQ(backupBytes(c.file, backups.front()), c.first);
        }
        for (size_t i = backups.size() - kNewestBackupsKept; i < backups.size(); ++i)
            EXPECT_EQ(backupBytes(c.file, backups[i]), connected) << backups[i];
        if (c.between) {
            EXPECT_EQ(backupBytes(c.file, backups[1]), c.between);
        }

        ASSERT_TRUE(disconnectAgent(c.agent, ours()));
        EXPECT_EQ(dir.bytes(c.file), c.between ? c.between : c.first);
        ASSERT_TRUE(configureAgent(c.agent, kKey, kRoot));
        ASSERT_TRUE(restoreOriginalSettings(c.agent));
        EXPECT_EQ(dir.bytes(c.file), c.first);
        ASSERT_TRUE(platform::unsetEnv("TOVIHUB_DEV_MODE"));
        ASSERT_TRUE(platform::unsetEnv("TOVIHUB_SERVER_URL"));
    }
}

// After «Вернуть исходные настройки» the key's variable goes as after a disconnect:
// when no agent's file names it any more.
struct VariableAfterRestoreCase {
    const char* what;
    bool grokConnected;
};

TEST_F(WayBackTest, RestoringTheOriginalSettingsDropsTheKeyVariableWhenNoFileNamesIt) {
    const VariableAfterRestoreCase cases[] = {
        {"Codex alone", false},
        {"Grok's file still names it", true},
    };
    for (const VariableAfterRestoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        dir.put("home\\.codex\\config.toml", "model = \"o3\"\n");
        if (c.grokConnected) {
            ASSERT_TRUE(configureAgent("grok", kKey, kRoot));
        }
        ASSERT_TRUE(configureAgent("codex-cli", kKey, kRoot));
        ASSERT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), kKey);

        const Status s = restoreOriginalSettings("codex-cli");
        ASSERT_TRUE(s) << s.text();
        EXPECT_EQ(dir.bytes("home\\.codex\\config.toml"), "model = \"o3\"\n");
        EXPECT_FALSE(dir.exists("home\\.codex\\auth.json"));
        const std::optional<std::string> expected =
            c.grokConnected ? std::optional<std::string>(kKey) : std::nullopt;
        EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), expected);
        EXPECT_EQ(platform::lookupEnv("TOVIHUB_API_KEY"), expected);
    }
}

// A disconnect has found that no file names the variable and is about to delete
// it; a Codex connect on another worker writes its file and sets the variable
// meanwhile. The variable must outlive both.
TEST_F(WayBackTest, AConnectWhileTheVariableIsRemovedKeepsIt) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY");
    std::mutex m;
    std::condition_variable changed;
    bool decided = false;
    bool release = false;
    setKeyVariableUnusedHookForTests([&] {
        std::unique_lock lock(m);
        decided = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    std::thread disconnecting([] { (void)disconnectAgent("claude", {{kRoot}, {kKey}}); });
    {
        std::unique_lock lock(m);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return decided; }));
    }
    std::atomic<bool> connectDone = false;
    Status connected;
    std::thread connecting([&] {
        connected = configureAgent("codex-cli", kKey, kRoot);
        connectDone = true;
    });
    // The connect may run to its end now (or wait for the lock the disconnect holds).
    for (int i = 0; i < 100 && !connectDone; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::lock_guard lock(m);
        release = true;
        changed.notify_all();
    }
    disconnecting.join();
    connecting.join();
    ASSERT_TRUE(connected) << connected.text();
    EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), kKey);
    EXPECT_EQ(platform::lookupEnv("TOVIHUB_API_KEY"), kKey);
}

}  // namespace
}  // namespace tovi::agents
