// A renewed key and the agents still connected with the one before, through the real
// window: each connected row says whether its agent sends the stored key, a new key
// offers to write it into the agents that hold another, and the update writes it
// there with everything else of the user's kept; an agent whose file cannot be
// written is named and keeps its key. A key the gateway refused shows on the rows
// that send it, and an agent with a provider of the user's own is never offered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "client_fixture.h"
#include "platform/system_error.h"
#include "test_gateway.h"

namespace tovi::uitest {
namespace {

using std::chrono::seconds;

constexpr char kNewKey[] = "tovi-renewed-key-0002";
constexpr char kKeyConnected[] = "Ключ подключён и защищён Windows";
constexpr char kUpdateCaption[] = "Обновить ключ в приложениях";
constexpr char kConnected[] = "Подключено";
constexpr char kOtherKey[] = "Подключено с другим ключом";
constexpr char kRefusedKey[] = "Подключено с отклонённым ключом";

std::optional<std::string> userEnvironmentValue(const wchar_t* name) {
    wchar_t data[2048];
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Environment", name,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, data,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return platform::utf8(data);
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The backups kept beside file (any order).
std::vector<std::filesystem::path> backupsOf(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> found;
    const std::string prefix = file.filename().string() + ".tovihub-backup-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// The system's words for a refused write, as the window quotes them in a list.
std::string accessDeniedWords() {
    std::string words = platform::systemMessage(ERROR_ACCESS_DENIED);
    while (!words.empty() && words.back() == '.') words.pop_back();
    return words;
}

// A file of the user's before anything of ours, with a setting of their own that
// connecting and updating must keep.
struct UserFile {
    const char* folder;  // under the profile's home
    const char* name;
    const char* bytes;
    const char* own;
};
constexpr UserFile kClaudeSettings{
    ".claude", "settings.json", "{\n  \"theme\": \"dark\",\n  \"env\": {\n    \"EDITOR\": \"vim\"\n  }\n}\n",
    "\"EDITOR\": \"vim\""};
constexpr UserFile kCodexConfig{".codex", "config.toml",
                                "# мои настройки\nmodel = \"gpt-5\"\n\n[profiles.work]\nmodel = \"o3\"\n",
                                "[profiles.work]"};
constexpr UserFile kCodexAuth{".codex", "auth.json", "{\"last_refresh\": \"2026-01-01T00:00:00Z\"}\n",
                              "last_refresh"};
constexpr UserFile kOpenClawConfig{
    ".openclaw", "openclaw.json",
    "{\"gateway\": {\"port\": 18789}, \"agents\": {\"defaults\": {\"workspace\": \"C:/w\"}}}\n",
    "18789"};

// The rows connecting Claude Code, Codex CLI and OpenClaw makes connected: Codex CLI
// and ChatGPT read the same files.
struct ConnectedRow {
    size_t agent;
    const char* name;
};
constexpr ConnectedRow kRows[] = {
    {kChatGpt, "ChatGPT"},
    {kCodexCli, "Codex CLI"},
    {kClaudeCode, "Claude Code"},
    {kOpenClaw, "OpenClaw"},
};

class ClientKeyUpdateFixture {
  protected:
    ClientKeyUpdateFixture() {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY");
        profile_.onPath({"claude", "codex", "openclaw"});
        profile_.configureStandin("claude", {{"--version", {{"stdout", "2.0.0 (Claude Code)\n"}}}});
        profile_.configureStandin("codex", {{"--version", {{"stdout", "codex-cli 0.50.0\n"}}}});
        configureOpenClaw(0);
    }
    ~ClientKeyUpdateFixture() {
        if (run_ && run_->window()) run_->close(seconds(30));
    }

    // OpenClaw's version probe (run by the detection after every action on its row)
    // takes this long: time to see the row busy.
    void configureOpenClaw(int versionMs) {
        profile_.configureStandin("openclaw", {{"--version",
                                                {{"stdout", "OpenClaw 2026.3.1\n"},
                                                 {"sleep_ms", versionMs}}}});
    }
    std::filesystem::path fileOf(const UserFile& file) const {
        return profile_.home() / file.folder / file.name;
    }
    void prepare(const UserFile& file) { writeFile(fileOf(file), file.bytes); }

    void start() {
        run_.emplace(profile_);
        ASSERT_TRUE(run_->ok());
        ASSERT_TRUE(run_->waitForDetection());
    }
    ClientRun& run() { return *run_; }
    HWND status(size_t agent) const { return run_->row(agent, kRowStatus); }
    HWND updateButton() const { return run_->control(kUpdateKeys); }

    // Pastes key and presses «Подключить ключ»; the inline message then reads inlineText.
    void connectKey(const char* key, const std::string& inlineText) {
        ASSERT_TRUE(setText(run().control(kKeyEdit), key));
        click(run().control(kConnectKey));
        ASSERT_TRUE(waitForText(run().control(kInline), inlineText, seconds(20)))
            << run().textOf(kInline) << "\nexpected " << inlineText;
    }
    void connectAgent(size_t agent, const std::string& name) {
        click(run().row(agent, kRowConnect));
        ASSERT_TRUE(waitForText(run().control(kActivity), name + " подключён", seconds(30)))
            << run().textOf(kActivity);
    }
    bool waitForRow(size_t agent, const std::string& expected) {
        const bool ok = waitForText(status(agent), expected, seconds(30));
        if (!ok) ADD_FAILURE() << "row " << agent << ": " << text(status(agent)) << ", expected "
                               << expected;
        return ok;
    }

    testing_support::ScopedRegistryValue apiKey_{HKEY_CURRENT_USER, L"Environment",
                                                 L"TOVIHUB_API_KEY"};
    ClientProfile profile_;
    std::optional<ClientRun> run_;
};

// How the agents' files take the update.
struct UpdateCase {
    const char* name;
    bool openClawReadOnly;  // the user made openclaw.json read-only before the update
    const char* done;       // the inline message after it (a refusal's words follow)
    const char* shots;      // the screenshots' names begin so
};

void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.name; }

class ClientKeyUpdateTest : public ClientKeyUpdateFixture,
                            public testing::TestWithParam<UpdateCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_gateway::available())
            << "the test gateway is not running (tools/with-test-gateway.sh)";
    }
    void TearDown() override {
        // The profile folder goes with the fixture; a read-only file would stay.
        SetFileAttributesW(fileOf(kOpenClawConfig).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
};

TEST_P(ClientKeyUpdateTest, WritesTheNewKeyIntoTheAgentsThatHoldTheOldOne) {
    const UpdateCase& c = GetParam();
    const UserFile files[] = {kClaudeSettings, kCodexConfig, kCodexAuth, kOpenClawConfig};
    for (const UserFile& file : files) prepare(file);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(connectKey(kDevKey, kKeyConnected));
    ASSERT_FALSE(isVisible(updateButton()));
    ASSERT_NO_FATAL_FAILURE(connectAgent(kClaudeCode, "Claude Code"));
    ASSERT_NO_FATAL_FAILURE(connectAgent(kCodexCli, "Codex CLI"));
    ASSERT_NO_FATAL_FAILURE(connectAgent(kOpenClaw, "OpenClaw"));
    ASSERT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), kDevKey);

    // What each row shows after its state: the version, when the program was found.
    std::map<size_t, std::string> versions;
    for (const ConnectedRow& row : kRows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(waitUntil([&] { return text(status(row.agent)).rfind(kConnected, 0) == 0; },
                              seconds(30)))
            << text(status(row.agent));
        versions[row.agent] = text(status(row.agent)).substr(std::strlen(kConnected));
        ASSERT_TRUE(versions[row.agent].empty() || versions[row.agent].rfind("  ·  ", 0) == 0)
            << text(status(row.agent));
    }
    // The files as connecting left them, the user's own settings among ours.
    std::map<std::filesystem::path, std::string> connected;
    std::map<std::filesystem::path, size_t> backups;
    for (const UserFile& file : files) {
        connected[fileOf(file)] = readText(fileOf(file));
        backups[fileOf(file)] = backupsOf(fileOf(file)).size();
        ASSERT_NE(connected[fileOf(file)].find(file.own), std::string::npos)
            << connected[fileOf(file)];
    }
    for (const UserFile* keyed : {&kClaudeSettings, &kCodexAuth, &kOpenClawConfig}) {
        ASSERT_NE(connected[fileOf(*keyed)].find(kDevKey), std::string::npos)
            << connected[fileOf(*keyed)];
    }
    if (c.openClawReadOnly) {
        ASSERT_TRUE(SetFileAttributesW(fileOf(kOpenClawConfig).c_str(), FILE_ATTRIBUTE_READONLY));
    }

    // The seller's new key: the agents still send the old one, and are left so until asked.
    ASSERT_NO_FATAL_FAILURE(
        connectKey(kNewKey, std::string(kKeyConnected) + ". В 4 приложениях сохранён прежний ключ"));
    for (const ConnectedRow& row : kRows) {
        SCOPED_TRACE(row.name);
        waitForRow(row.agent, kOtherKey + versions[row.agent]);
    }
    EXPECT_TRUE(isVisible(updateButton()));
    EXPECT_TRUE(isEnabled(updateButton()));
    EXPECT_EQ(text(updateButton()), kUpdateCaption);
    EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), kDevKey);
    for (const auto& [file, bytes] : connected) {
        SCOPED_TRACE(pathText(file));
        EXPECT_EQ(readText(file), bytes);
        EXPECT_EQ(backupsOf(file).size(), backups[file]);
    }
    EXPECT_TRUE(
        saveScreenshot(run().window(), screenshotFolder() / (std::string(c.shots) + "-offered.bmp"))
            .ok());

    configureOpenClaw(3000);
    click(updateButton());
    EXPECT_TRUE(waitForText(run().control(kInline), "Обновляю ключ в 4 приложениях…"))
        << run().textOf(kInline);
    EXPECT_FALSE(isVisible(updateButton()));
    EXPECT_FALSE(isEnabled(run().row(kOpenClaw, kRowConnect)));

    std::string done = c.done;
    if (c.openClawReadOnly) done += "OpenClaw: " + accessDeniedWords();
    EXPECT_TRUE(waitForText(run().control(kInline), done, seconds(60)))
        << run().textOf(kInline) << "\nexpected " << done;
    EXPECT_TRUE(waitUntil([&] { return isEnabled(run().row(kOpenClaw, kRowConnect)); }));
    if (!c.openClawReadOnly) {
        EXPECT_FALSE(isVisible(updateButton()));
    }
    EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), kNewKey);

    for (const auto& [file, bytes] : connected) {
        SCOPED_TRACE(pathText(file));
        if (c.openClawReadOnly && file == fileOf(kOpenClawConfig)) {
            EXPECT_EQ(readText(file), bytes);
            // Nor is the new key left beside it, in clear, by the write that failed.
            for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
                EXPECT_EQ(readText(entry.path()).find(kNewKey), std::string::npos)
                    << pathText(entry.path());
            }
            continue;
        }
        // The key, and nothing else, changed; what was there before is in a backup.
        EXPECT_EQ(readText(file), replacedAll(bytes, kDevKey, kNewKey));
        const auto kept = backupsOf(file);
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
                                [&](const auto& backup) { return readText(backup) == bytes; }));
    }
    for (const ConnectedRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const bool failed = c.openClawReadOnly && row.agent == kOpenClaw;
        waitForRow(row.agent, (failed ? kOtherKey : kConnected) + versions[row.agent]);
    }
    EXPECT_TRUE(
        saveScreenshot(run().window(), screenshotFolder() / (std::string(c.shots) + "-done.bmp"))
            .ok());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ClientKeyUpdateTest,
    testing::Values(UpdateCase{"AllWritable", false, "Ключ обновлён в 4 приложениях", "key-update"},
                    UpdateCase{"OpenClawReadOnly", true,
                               "Ключ обновлён в 3 приложениях. Не удалось обновить ключ: ",
                               "key-update-readonly"}),
    [](const testing::TestParamInfo<UpdateCase>& tested) {
        return std::string(tested.param.name);
    });

class ClientHeldKeyTest : public ClientKeyUpdateFixture, public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_gateway::available())
            << "the test gateway is not running (tools/with-test-gateway.sh)";
    }
};

// The seller disables the key a run stored and an agent was connected with: the
// next start's refresh learns it, and the row says the agent sends a refused key.
TEST_F(ClientHeldKeyTest, ARowSendingAKeyTheGatewayRefusedSaysSo) {
    // The agent's address holds the scenario: both runs use the same one. The first
    // run asks once (its connect), every later question is refused.
    profile_.setScenario("seq:full|message:401,ключ отключён продавцом");
    prepare(kClaudeSettings);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(connectKey(kDevKey, kKeyConnected));
    ASSERT_NO_FATAL_FAILURE(connectAgent(kClaudeCode, "Claude Code"));
    EXPECT_EQ(text(status(kClaudeCode)), "Подключено  ·  2.0.0 (Claude Code)");
    ASSERT_EQ(run().close(seconds(30)), 0u);

    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(waitForText(run().control(kInline), "ключ отключён продавцом", seconds(20)))
        << run().textOf(kInline);
    waitForRow(kClaudeCode, std::string(kRefusedKey) + "  ·  2.0.0 (Claude Code)");
    EXPECT_FALSE(isVisible(updateButton()));
    EXPECT_TRUE(saveScreenshot(run().window(), screenshotFolder() / "key-refused-row.bmp").ok());
}

// A new key connected and the agent left on the earlier one: disconnecting it
// takes the earlier key out as well, the one its file sends to the gateway. (Grok
// keeps the key in its own file; no variable of ours names it.)
TEST_F(ClientHeldKeyTest, DisconnectingAfterANewKeyTakesTheEarlierKeyOut) {
    const UserFile grok{".grok", "config.toml", "theme = \"light\"\n", "theme"};
    prepare(grok);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(connectKey(kDevKey, kKeyConnected));
    ASSERT_NO_FATAL_FAILURE(connectAgent(kGrok, "Grok Build"));
    ASSERT_NO_FATAL_FAILURE(
        connectKey(kNewKey, std::string(kKeyConnected) + ". В 1 приложении сохранён прежний ключ"));
    waitForRow(kGrok, kOtherKey);

    click(run().row(kGrok, kRowMore));
    ASSERT_TRUE(chooseMenuItem(run().process().id(), kMenuDisconnect));
    ASSERT_TRUE(waitForText(run().control(kActivity), "Grok Build отключён от tovi.hub", seconds(30)))
        << run().textOf(kActivity);
    EXPECT_EQ(readText(fileOf(grok)), grok.bytes);
    waitForRow(kGrok, "Не установлено");
    EXPECT_FALSE(isVisible(updateButton()));
}

// A Claude Code set up by the user for a provider of their own.
struct OwnProviderCase {
    const char* name;
    const char* settings;
};

void PrintTo(const OwnProviderCase& c, std::ostream* out) { *out << c.name; }

class ClientOwnProviderTest : public ClientKeyUpdateFixture,
                              public testing::TestWithParam<OwnProviderCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_gateway::available())
            << "the test gateway is not running (tools/with-test-gateway.sh)";
    }
};

// Claude Code holds a key that is not ours: it is neither counted nor touched, while
// Codex, connected by us, is updated. The same key pasted again offers nothing.
TEST_P(ClientOwnProviderTest, AnAgentOfTheUsersOwnIsNeverOffered) {
    const std::filesystem::path settings = profile_.home() / ".claude" / "settings.json";
    writeFile(settings, GetParam().settings);
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string claudeRow = text(status(kClaudeCode));
    EXPECT_EQ(claudeRow, "Установлено  ·  2.0.0 (Claude Code)");
    ASSERT_NO_FATAL_FAILURE(connectKey(kDevKey, kKeyConnected));
    ASSERT_NO_FATAL_FAILURE(connectAgent(kCodexCli, "Codex CLI"));
    waitForRow(kCodexCli, "Подключено  ·  codex-cli 0.50.0");

    ASSERT_NO_FATAL_FAILURE(connectKey(kDevKey, kKeyConnected));
    EXPECT_FALSE(isVisible(updateButton()));

    ASSERT_NO_FATAL_FAILURE(
        connectKey(kNewKey, std::string(kKeyConnected) + ". В 2 приложениях сохранён прежний ключ"));
    waitForRow(kCodexCli, std::string(kOtherKey) + "  ·  codex-cli 0.50.0");
    waitForRow(kChatGpt, kOtherKey);
    EXPECT_EQ(text(status(kClaudeCode)), claudeRow);
    ASSERT_TRUE(isVisible(updateButton()));
    click(updateButton());
    EXPECT_TRUE(waitForText(run().control(kInline), "Ключ обновлён в 2 приложениях", seconds(60)))
        << run().textOf(kInline);
    waitForRow(kCodexCli, "Подключено  ·  codex-cli 0.50.0");
    EXPECT_EQ(text(status(kClaudeCode)), claudeRow);
    EXPECT_EQ(readText(settings), GetParam().settings);
    EXPECT_TRUE(backupsOf(settings).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ClientOwnProviderTest,
    testing::Values(
        OwnProviderCase{"AnotherHost",
                        "{\n  \"env\": {\n    \"ANTHROPIC_BASE_URL\": \"https://other.example\",\n"
                        "    \"ANTHROPIC_AUTH_TOKEN\": \"sk-own-token-0001\"\n  }\n}\n"},
        OwnProviderCase{"OwnKeyNoAddress",
                        "{\n  \"env\": {\n    \"ANTHROPIC_API_KEY\": \"sk-ant-own-0001\"\n  }\n}\n"}),
    [](const testing::TestParamInfo<OwnProviderCase>& tested) {
        return std::string(tested.param.name);
    });

}  // namespace
}  // namespace tovi::uitest
