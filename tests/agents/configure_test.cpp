#include "agents/configure.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <windows.h>

#include <filesystem>
#include <thread>

#include "agent_profile_fixture.h"
#include "agents/backup.h"
#include "core/config/agent_json_values.h"
#include "core/config/json_object_merge.h"
#include "core/config/toml_compose.h"
#include "core/config/yaml_compose.h"
#include "platform/environment.h"
#include "platform/handles.h"
#include "platform/utf16.h"

namespace tovi::agents {
namespace {

using testing_support::AgentProfileTest;
using testing_support::userEnvironmentValue;
using Json = nlohmann::json;

constexpr char kProfile[] = "local\\Claude-3p\\configLibrary\\00000000-0000-4000-8000-000000f0a001.json";
constexpr char kLibraryMeta[] = "local\\Claude-3p\\configLibrary\\_meta.json";

class ConfigureTest : public AgentProfileTest {
protected:
    struct Target {
        const char* agent;
        const char* file;
    };

    void TearDown() override {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY");
        AgentProfileTest::TearDown();
    }

    Json json(std::string_view name) const { return Json::parse(dir.bytes(name).value_or("null")); }

    // The backups of one file, as names relative to the scratch folder.
    std::vector<std::string> backupsOf(std::string_view name) const {
        std::vector<std::string> found;
        const std::filesystem::path file(platform::utf16(dir.path(name)));
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
            const std::wstring n = entry.path().filename().wstring();
            if (n.rfind(file.filename().wstring() + L".tovihub-backup-", 0) == 0)
                found.push_back(std::string(name) + platform::utf8(n.substr(file.filename().wstring().size())));
        }
        return found;
    }
};

// What each agent's connect leaves behind when none of its files existed.
struct FreshCase {
    const char* agent;
    std::vector<const char*> created;
    std::vector<const char*> absent;
};

TEST_F(ConfigureTest, EveryAgentWithoutFilesCreatesExactlyItsFiles) {
    const FreshCase cases[] = {
        {"claude", {"home\\.claude\\settings.json"}, {"home\\.claude\\config.json"}},
        {"claude-desktop",
         {"local\\Claude-3p\\claude_desktop_config.json", kProfile, kLibraryMeta},
         {"local\\Claude\\claude_desktop_config.json"}},
        {"codex-cli", {"home\\.codex\\config.toml", "home\\.codex\\auth.json"}, {}},
        {"codex-desktop", {"home\\.codex\\config.toml", "home\\.codex\\auth.json"}, {}},
        {"grok", {"home\\.grok\\config.toml"}, {}},
        {"openclaw", {"home\\.openclaw\\openclaw.json"}, {"home\\.openclaw\\config.yml"}},
        {"hermes", {"local\\hermes\\config.yaml"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agent);
        std::filesystem::remove_all(platform::utf16(dir.path("home")));
        std::filesystem::remove_all(platform::utf16(dir.path("local")));
        const Status s = configureAgent(c.agent, kKey, kRoot);
        ASSERT_TRUE(s) << s.text();
        for (const char* f : c.created) {
            EXPECT_TRUE(dir.exists(f)) << f;
            // Nothing to copy: only the record that the file did not exist.
            const auto backups = backupsOf(f);
            ASSERT_EQ(backups.size(), 1u) << f;
            EXPECT_TRUE(isAbsentMarkerName(backups[0])) << backups[0];
            EXPECT_EQ(dir.bytes(backups[0]), "");
        }
        for (const char* f : c.absent) EXPECT_FALSE(dir.exists(f)) << f;
    }
}

TEST_F(ConfigureTest, WrittenFilesCarryTheGatewayAndTheKey) {
    ASSERT_TRUE(configureAgent("grok", kKey, kRoot));
    EXPECT_EQ(dir.bytes("home\\.grok\\config.toml"), *composeGrokConfig("", kRoot, kKey));
    ASSERT_TRUE(configureAgent("hermes", kKey, kRoot));
    EXPECT_EQ(dir.bytes("local\\hermes\\config.yaml"), *composeHermesConfig("", kRoot, kKey));
    ASSERT_TRUE(configureAgent("claude", kKey, kRoot));
    EXPECT_EQ(json("home\\.claude\\settings.json")["env"]["ANTHROPIC_BASE_URL"], kRoot);

    ASSERT_TRUE(configureAgent("openclaw", kKey, kRoot));
    const Json openclaw = json("home\\.openclaw\\openclaw.json");
    EXPECT_FALSE(openclaw.contains("providers"));
    EXPECT_EQ(openclaw["models"]["providers"]["tovihub"]["apiKey"], kKey);
    EXPECT_EQ(openclaw["models"]["providers"]["tovihub"]["baseUrl"], "https://gw.example/v1");
    EXPECT_EQ(openclaw["agents"]["defaults"]["model"]["primary"], "tovihub/gpt-5.6-sol");

    ASSERT_TRUE(configureAgent("claude-desktop", kKey, kRoot));
    EXPECT_EQ(json("local\\Claude-3p\\claude_desktop_config.json"), Json({{"deploymentMode", "3p"}}));
    const Json profile = json(kProfile);
    EXPECT_EQ(profile["inferenceProvider"], "gateway");
    EXPECT_EQ(profile["inferenceGatewayBaseUrl"], kRoot);
    EXPECT_EQ(profile["inferenceGatewayApiKey"], kKey);
    EXPECT_EQ(profile["inferenceGatewayAuthScheme"], "bearer");
    EXPECT_FALSE(profile.contains("modelMappings"));
    EXPECT_EQ(json(kLibraryMeta)["appliedId"], "00000000-0000-4000-8000-000000f0a001");
}

TEST_F(ConfigureTest, CodexSetsTheKeyVariableForTheUserAndForThisProcess) {
    ASSERT_TRUE(configureAgent("codex-cli", kKey, kRoot));
    EXPECT_EQ(dir.bytes("home\\.codex\\config.toml"), *composeCodexConfig("", kRoot));
    EXPECT_EQ(json("home\\.codex\\auth.json"), Json({{"OPENAI_API_KEY", kKey}}));
    EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), kKey);
    // A Codex started from the Client after connecting inherits this.
    EXPECT_EQ(platform::lookupEnv("TOVIHUB_API_KEY"), kKey);
}

// An existing file: backed up first, then rewritten with the user's settings kept.
struct ExistingCase {
    const char* agent;
    const char* file;
    std::string before;
    std::string after;
};

TEST_F(ConfigureTest, ExistingFilesAreBackedUpFirstAndKeepTheUsersSettings) {
    const std::string toml = "approval_policy = \"never\"\n[tui]\nanimations = false\n";
    const std::string yaml = "theme: dark\nmodel: old\n";
    const std::string settings = "{\"env\": {\"OTHER\": \"1\"}, \"theme\": \"dark\"}";
    const ExistingCase cases[] = {
        {"codex-desktop", "home\\.codex\\config.toml", toml, *composeCodexConfig(toml, kRoot)},
        {"grok", "home\\.grok\\config.toml", toml, *composeGrokConfig(toml, kRoot, kKey)},
        {"hermes", "local\\hermes\\config.yaml", yaml, *composeHermesConfig(yaml, kRoot, kKey)},
        {"openclaw", "home\\.openclaw\\openclaw.json", settings,
         *composeOpenClawJSON(settings, kRoot, kKey)},
        {"claude", "home\\.claude\\config.json", settings,
         *mergeJsonText(settings, claudeSettingsValues(kRoot, kKey))},
        {"claude-desktop", "local\\Claude\\claude_desktop_config.json", settings,
         *mergeJsonText(settings, claudeDesktopModeValues())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agent);
        dir.put(c.file, c.before);
        ASSERT_TRUE(configureAgent(c.agent, kKey, kRoot));
        EXPECT_EQ(dir.bytes(c.file), c.after);
        const auto backups = backupsOf(c.file);
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(dir.bytes(backups[0]), c.before);
    }
}

TEST_F(ConfigureTest, OpenClawWithOnlyTheYamlFileAlsoWritesTheJsonItReads) {
    const std::string yaml = "theme: dark\n";
    dir.put("home\\.openclaw\\config.yml", yaml);
    ASSERT_TRUE(configureAgent("openclaw", kKey, kRoot));
    EXPECT_EQ(dir.bytes("home\\.openclaw\\config.yml"), *composeOpenClawYAML(yaml, kRoot, kKey));
    EXPECT_EQ(dir.bytes("home\\.openclaw\\openclaw.json"), *composeOpenClawJSON("", kRoot, kKey));
}

TEST_F(ConfigureTest, ClaudeDesktopUpdatesALaterConfigOnlyWhenItExists) {
    dir.put("local\\Claude\\claude_desktop_config.json", "{\"mcpServers\": {}}");
    dir.put(kLibraryMeta, R"({"appliedId": "other", "entries": [{"id": "other", "name": "Work"}]})");
    ASSERT_TRUE(configureAgent("claude-desktop", kKey, kRoot));
    EXPECT_EQ(json("local\\Claude-3p\\claude_desktop_config.json"), Json({{"deploymentMode", "3p"}}));
    EXPECT_EQ(json("local\\Claude\\claude_desktop_config.json"),
              Json({{"deploymentMode", "3p"}, {"mcpServers", Json::object()}}));
    const Json meta = json(kLibraryMeta);
    EXPECT_EQ(meta["appliedId"], "00000000-0000-4000-8000-000000f0a001");
    EXPECT_EQ(meta["entries"].size(), 2u);
}

TEST_F(ConfigureTest, RefusedBeforeAnythingIsWritten) {
    const std::pair<const char*, const char*> keys[] = {
        {"", "Введите ключ доступа."},
        {"short-key", "Ключ слишком короткий."},
        {"tk-live 0123456789", "Ключ содержит недопустимые символы."},
        {"tk-live-\"0123456789", "Ключ содержит недопустимые символы."},
    };
    dir.put("home\\.grok\\config.toml", "theme = \"dark\"\n");
    for (const auto& [key, text] : keys) EXPECT_EQ(configureAgent("grok", key, kRoot).text(), text);
    EXPECT_EQ(configureAgent("Grok", kKey, kRoot).text(), "неизвестное приложение");
    EXPECT_EQ(dir.bytes("home\\.grok\\config.toml"), "theme = \"dark\"\n");
    EXPECT_TRUE(backupsOf("home\\.grok\\config.toml").empty());
}

TEST_F(ConfigureTest, AnUnexpandedProfileFolderIsNoPath) {
    const std::filesystem::path work = std::filesystem::current_path();
    std::filesystem::current_path(platform::utf16(dir.path("")));
    ASSERT_TRUE(platform::setEnv("USERPROFILE", ""));
    ASSERT_TRUE(platform::setEnv("LOCALAPPDATA", ""));
    for (const char* agent : {"codex-cli", "claude-desktop", "hermes"})
        EXPECT_EQ(configureAgent(agent, kKey, kRoot).text(), "путь конфигурации не определён") << agent;
    std::filesystem::current_path(work);
    // Nothing was scattered into the working folder.
    EXPECT_TRUE(std::filesystem::is_empty(platform::utf16(dir.path(""))));
}

// A target that cannot be written: the platform's error, and the file as it was,
// with nothing left beside it.
class UnwritableTargetTest : public ConfigureTest {
protected:
    static constexpr Target kTargets[] = {
        {"grok", "home\\.grok\\config.toml"},
        {"hermes", "local\\hermes\\config.yaml"},
        {"codex-cli", "home\\.codex\\config.toml"},
        {"openclaw", "home\\.openclaw\\openclaw.json"},
        {"claude", "home\\.claude\\settings.json"},
    };
    // A content each writer accepts, so that only the file itself can refuse.
    static std::string before(const Target& t) {
        return std::string_view(t.file).ends_with(".json") ? "{}" : "# mine\n";
    }

    void expectRefused(const Target& t, DWORD code) {
        const Status s = configureAgent(t.agent, kKey, kRoot);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.error().code, static_cast<std::uint32_t>(code)) << s.text();
        EXPECT_FALSE(s.text().empty());
        EXPECT_FALSE(dir.exists(std::string(t.file) + ".tovihub-old"));
    }
};

TEST_F(UnwritableTargetTest, ALockedTarget) {
    for (const auto& t : kTargets) {
        SCOPED_TRACE(t.agent);
        dir.put(t.file, before(t));
        platform::unique_handle lock(CreateFileW(platform::utf16(dir.path(t.file)).c_str(),
                                                 GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(lock);
        expectRefused(t, ERROR_SHARING_VIOLATION);
        lock.reset();
        EXPECT_EQ(dir.bytes(t.file), before(t));
    }
}

// The product itself honours the attribute, so this holds for a user whose system
// enforces it and for a process allowed to ignore it (root under Wine) alike.
TEST_F(UnwritableTargetTest, AReadOnlyTarget) {
    for (const auto& t : kTargets) {
        SCOPED_TRACE(t.agent);
        dir.put(t.file, before(t));
        const std::wstring wide = platform::utf16(dir.path(t.file));
        ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
        expectRefused(t, ERROR_ACCESS_DENIED);
        EXPECT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
        SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(dir.bytes(t.file), before(t));
    }
}

// Every file is written to a temporary file and then replaces the old one, so a
// failed write can never leave it half-written: an agent that has the old file
// open goes on reading it whole while the new one takes its place.
TEST_F(ConfigureTest, EveryWriterReplacesTheFileInsteadOfWritingIntoIt) {
    const Target kWritten[] = {
        {"grok", "home\\.grok\\config.toml"},       {"hermes", "local\\hermes\\config.yaml"},
        {"codex-cli", "home\\.codex\\config.toml"}, {"openclaw", "home\\.openclaw\\config.yml"},
        {"claude", "home\\.claude\\settings.json"},
    };
    for (const auto& t : kWritten) {
        SCOPED_TRACE(t.agent);
        const std::string before = "# " + std::string(5000, 'x') + "\n";
        dir.put(t.file, t.agent == std::string("claude") ? "{}" : before);
        const std::string old = dir.bytes(t.file).value();
        platform::unique_handle reader(CreateFileW(platform::utf16(dir.path(t.file)).c_str(), GENERIC_READ,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(reader);
        const Status s = configureAgent(t.agent, kKey, kRoot);
        ASSERT_TRUE(s) << s.text();
        std::string seen(old.size() + 1, '\0');
        DWORD got = 0;
        ASSERT_TRUE(ReadFile(reader.get(), seen.data(), static_cast<DWORD>(seen.size()), &got, nullptr));
        seen.resize(got);
        EXPECT_EQ(seen, old) << "the old file was written into";
        reader.reset();
        EXPECT_NE(dir.bytes(t.file), old);
        EXPECT_FALSE(dir.exists(std::string(t.file) + ".tovihub-tmp"));
        EXPECT_FALSE(dir.exists(std::string(t.file) + ".tovihub-old"));
    }
}

// Connecting applies the gateway profile in the library's _meta.json; a restore
// must put the user's own applied configuration back.
TEST_F(ConfigureTest, RestoreAfterAConnectPutsBackTheUsersClaudeDesktopLibrary) {
    const std::string meta = R"({"appliedId": "mine", "entries": [{"id": "mine", "name": "Work"}]})";
    dir.put(kLibraryMeta, meta);
    dir.put("local\\Claude-3p\\claude_desktop_config.json", "{\"deploymentMode\": \"1p\"}");
    ASSERT_TRUE(configureAgent("claude-desktop", kKey, kRoot));
    EXPECT_EQ(json(kLibraryMeta)["appliedId"], "00000000-0000-4000-8000-000000f0a001");
    EXPECT_EQ(backupsOf(kLibraryMeta).size(), 1u);

    const Status restored = restoreAgentFiles(agentByID("claude-desktop").value());
    ASSERT_TRUE(restored) << restored.text();
    EXPECT_EQ(dir.bytes(kLibraryMeta), meta);
    EXPECT_EQ(dir.bytes("local\\Claude-3p\\claude_desktop_config.json"), "{\"deploymentMode\": \"1p\"}");
}

TEST_F(ConfigureTest, TheTwoCodexRecordsNeverInterleaveOnTheirSharedFiles) {
    // Both records write the same two files through the same temporary names: run
    // at once without the lock, one's write fails or leaves a file neither wrote.
    // Connected files written again stay as they are, so every round ends where
    // one connect ends.
    dir.put("home\\.codex\\config.toml", "# мои настройки\nmodel = \"gpt-5\"\n");
    ASSERT_TRUE(configureAgent("codex-cli", kKey, kRoot));
    const auto config = dir.bytes("home\\.codex\\config.toml");
    const auto auth = dir.bytes("home\\.codex\\auth.json");
    ASSERT_TRUE(config && auth);
    constexpr int kRounds = 8;
    for (int i = 0; i < kRounds; ++i) {
        std::thread cli([&] { EXPECT_TRUE(configureAgent("codex-cli", kKey, kRoot)); });
        std::thread desktop([&] { EXPECT_TRUE(configureAgent("codex-desktop", kKey, kRoot)); });
        cli.join();
        desktop.join();
        EXPECT_EQ(dir.bytes("home\\.codex\\config.toml"), config) << "round " << i;
        EXPECT_EQ(dir.bytes("home\\.codex\\auth.json"), auth) << "round " << i;
        EXPECT_FALSE(dir.exists("home\\.codex\\config.toml.tovihub-tmp"));
    }
}

}  // namespace
}  // namespace tovi::agents
