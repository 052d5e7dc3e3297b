/*
 * Tests the way back from a connect: disconnectAgent, originalSettings and
 * restoreOriginalSettings, run against real files in the fixture's scratch folder. Each case lays
 * out user files or backup names, connects through configureAgent, then checks the bytes on disk,
 * the backups beside each file, and TOVIHUB_API_KEY in both the user-scope and process
 * environments. Table-driven tests wipe "home" and "local" before each case so earlier files
 * cannot steer the next. nextMillisecond spaces steps so backup names, which carry milliseconds,
 * stay distinct and sort in order.
 */
#include "agents/disconnect.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "agent_profile_fixture.h"
#include "agents/backup.h"
#include "agents/configure.h"
#include "core/config/backup_names.h"
#include "platform/environment.h"
#include "platform/handles.h"
#include "platform/local_clock.h"
#include "platform/user_environment.h"
#include "platform/utf16.h"

namespace tovi::agents {
namespace {

using testing_support::AgentProfileTest;
using testing_support::userEnvironmentValue;

// The exact text expected from originalSettings and restoreOriginalSettings when no backup leads
// back to a user's file; the tests compare it whole.
constexpr char kNoOriginal[] = "исходные настройки не найдены";

class DisconnectTest : public AgentProfileTest {
  protected:
    void TearDown() override {
        // The user-scope value is set by connects and by setUserEnv in these tests and would
        // otherwise outlive the test; its result is ignored because the value may already be gone.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY");
        AgentProfileTest::TearDown();
    }

    // Backups are named to the millisecond: steps a millisecond apart keep each
    // step's copy apart from the next one's.
    static void nextMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }

    // What connect wrote: the test's gateway and key.
    static OurSettings ours() { return {{kRoot}, {kKey}}; }

    Status connect(const char* agent) {
        // Waits first so this connect's backups get a later millisecond than whatever step ran
        // just before.
        nextMillisecond();
        return configureAgent(agent, kKey, kRoot);
    }

    // The backup names of one file (copies and absence records), oldest first.
    std::vector<std::string> backupsOf(std::string_view name) const {
        std::vector<std::string> found;
        const std::filesystem::path file(platform::utf16(dir.path(name)));
        std::error_code ec;
        // The error_code overload leaves an empty list when the folder is missing instead of
        // throwing.
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
            const std::string n = platform::utf8(entry.path().filename().wstring());
            // Matching against the file's own name picks up both its copies and its absence
            // records, and nothing of a sibling file.
            if (isBackupNameOf(platform::utf8(file.filename().wstring()), n)) found.push_back(n);
        }
        // Names differ only in a fixed-width stamp, so name order is time order:
        // "...20260201-080910.005" sorts before "...20260305-140709.042".
        std::sort(found.begin(), found.end());
        return found;
    }
    std::string folderOf(std::string_view name) const {
        // "home\\.codex\\config.toml" gives "home\\.codex"; with no backslash, rfind gives npos
        // and the whole name comes back.
        return std::string(name.substr(0, name.rfind('\\')));
    }
};

// A file as the user had it before connecting; nothing for a file that did not exist.
struct UserFile {
    const char* name;
    // Empty means the file must be absent again after the disconnect.
    std::optional<std::string> before;
};

// One agent with every file its connect can touch, so each one is checked on the way back.
struct WayBackCase {
    const char* agent;
    std::vector<UserFile> files;
};

const std::string kCodexToml =
    "model = \"o3\"\napproval_policy = \"never\"\n\n[tui]\nanimations = false\n";
const std::string kSettings =
    "{\n  \"env\": {\n    \"OTHER\": \"1\"\n  },\n  \"theme\": \"dark\"\n}\n";

TEST_F(DisconnectTest, ConnectThenDisconnectLeavesTheUsersFilesAsTheyWere) {
    // Mixes files the user had with files the connect creates; e.g. for codex-desktop config.toml
    // did not exist, so disconnect must delete it while auth.json gets the user's own key back.
    const WayBackCase cases[] = {
        {"claude", {{"home\\.claude\\settings.json", kSettings}}},
        {"codex-cli",
         {{"home\\.codex\\config.toml", kCodexToml}, {"home\\.codex\\auth.json", std::nullopt}}},
        {"codex-desktop",
         {{"home\\.codex\\config.toml", std::nullopt},
          {"home\\.codex\\auth.json", "{\"OPENAI_API_KEY\": \"own\"}"}}},
        {"grok",
         {{"home\\.grok\\config.toml", "# mine\nmodel = \"grok-4\"\n\n[ui]\ntheme = \"dark\"\n"}}},
        {"hermes", {{"local\\hermes\\config.yaml", "model: own\ntheme: dark\n"}}},
        {"openclaw",
         {{"home\\.openclaw\\config.yml", "theme: dark\n"},
          {"home\\.openclaw\\openclaw.json", std::nullopt}}},
        {"claude-desktop",
         {{"local\\Claude-3p\\claude_desktop_config.json",
           "{\"mcpServers\": {}, \"deploymentMode\": \"1p\"}"},
          {"local\\Claude-3p\\configLibrary\\00000000-0000-4000-8000-000000f0a001.json",
           std::nullopt},
          {"local\\Claude-3p\\configLibrary\\_meta.json", std::nullopt}}},
    };
    for (const WayBackCase& c : cases) {
        SCOPED_TRACE(c.agent);
        // Both roots go, so one agent's leftovers cannot act as the next agent's user files.
        std::filesystem::remove_all(platform::utf16(dir.path("home")));
        std::filesystem::remove_all(platform::utf16(dir.path("local")));
        for (const UserFile& f : c.files)
            if (f.before) dir.put(f.name, *f.before);
        ASSERT_TRUE(connect(c.agent));
        std::vector<std::optional<std::string>> connected;
        // Kept to compare with the newest backup after the disconnect.
        for (const UserFile& f : c.files) connected.push_back(dir.bytes(f.name));

        // Puts the disconnect's backup a millisecond after the connect's, so backups.back() below
        // is the disconnect's.
        nextMillisecond();
        const Status s = disconnectAgent(c.agent, ours());
        EXPECT_TRUE(s) << s.text();
        for (size_t i = 0; i < c.files.size(); ++i) {
            const UserFile& f = c.files[i];
            EXPECT_EQ(dir.bytes(f.name), f.before) << f.name;
            // The connected state was copied before it was taken apart.
            const auto backups = backupsOf(f.name);
            ASSERT_FALSE(backups.empty()) << f.name;
            // The last name in sorted order is the newest backup; holding the connected bytes
            // shows the disconnect copied each file before restoring it.
            EXPECT_EQ(dir.bytes(folderOf(f.name) + "\\" + backups.back()), connected[i]) << f.name;
        }
        // Both scopes must lose the key: the registry value and this process's environment.
        EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), std::nullopt);
        EXPECT_EQ(platform::lookupEnv("TOVIHUB_API_KEY"), std::nullopt);
    }
}

// Both agents' files name the key variable; disconnecting codex-cli must keep it while Grok's file
// still names it, and only the second disconnect removes it.
TEST_F(DisconnectTest, KeyVariableGoesWithTheLastConnectedFileThatNamesIt) {
    ASSERT_TRUE(connect("codex-cli"));
    ASSERT_TRUE(connect("grok"));
    ASSERT_TRUE(disconnectAgent("codex-cli", ours()));
    EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), kKey) << "Grok's file still names it";
    EXPECT_EQ(platform::lookupEnv("TOVIHUB_API_KEY"), kKey);
    ASSERT_TRUE(disconnectAgent("grok", ours()));
    EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), std::nullopt);
    EXPECT_EQ(platform::lookupEnv("TOVIHUB_API_KEY"), std::nullopt);
}

// The variable goes only when no agent's file names it any more.
struct VariableCase {
    const char* what;
    const char* file;
    const char* content;
    bool kept;
};

TEST_F(DisconnectTest, KeyVariableStaysWhileAnyAgentsFileNamesIt) {
    // Every case disconnects claude; the file laid out stands for another agent's configuration,
    // and the Hermes case shows the name is matched regardless of letter case.
    const VariableCase cases[] = {
        {"no file names it", nullptr, nullptr, false},
        {"a file without it", "home\\.grok\\config.toml", "theme = \"dark\"\n", false},
        {"Grok names it", "home\\.grok\\config.toml", "api_key_env = \"TOVIHUB_API_KEY\"\n", true},
        {"Hermes names it in another letter case", "local\\hermes\\config.yaml",
         "key_env: tovihub_api_key\n", true},
        {"Codex's own file names it", "home\\.codex\\config.toml",
         "env_key = \"TOVIHUB_API_KEY\"\n", true},
    };
    for (const VariableCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(platform::utf16(dir.path("home")));
        std::filesystem::remove_all(platform::utf16(dir.path("local")));
        // The first case has no file, so nothing names the variable.
        if (c.file) dir.put(c.file, c.content);
        // Sets both scopes so each check can see the variable kept or removed.
        ASSERT_TRUE(platform::setUserEnv("TOVIHUB_API_KEY", kKey));
        ASSERT_TRUE(platform::setEnv("TOVIHUB_API_KEY", kKey));
        // The Claude Code disconnect has no file to work on; the variable check runs all the same.
        const Status s = disconnectAgent("claude", ours());
        EXPECT_TRUE(s) << s.text();
        const std::optional<std::string> expected =
            c.kept ? std::optional<std::string>(kKey) : std::nullopt;
        EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), expected);
        EXPECT_EQ(platform::lookupEnv("TOVIHUB_API_KEY"), expected);
    }
}

// A file held by another program or marked read-only is left as it is, with its
// name and the reason; the agent's other files are still done.
struct HeldCase {
    const char* what;
    bool disconnect;  // else the return to the original settings
    bool readOnly;    // else held open without sharing writes
};

TEST_F(DisconnectTest, AFileThatCannotBeWrittenIsLeftWithItsReasonWhileTheOthersAreDone) {
    // Every pairing of the two operations with the two ways a write can fail.
    const HeldCase cases[] = {
        {"disconnect, read-only", true, true},
        {"disconnect, held open", true, false},
        {"original settings, read-only", false, true},
        {"original settings, held open", false, false},
    };
    const char* held = "home\\.codex\\config.toml";
    const char* other = "home\\.codex\\auth.json";
    const std::string auth = "{\"OPENAI_API_KEY\": \"own\"}";
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(platform::utf16(dir.path("home")));
        dir.put(held, kCodexToml);
        dir.put(other, auth);
        ASSERT_TRUE(connect("codex-cli"));
        const std::optional<std::string> connected = dir.bytes(held);
        const std::wstring wide = platform::utf16(dir.path(held));
        Status s;
        nextMillisecond();
        if (c.readOnly) {
            // The read-only attribute makes the write fail; it is cleared straight after the call
            // so the next case's remove_all can delete the file.
            ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
            s = c.disconnect ? disconnectAgent("codex-cli", ours()) : restoreOriginalSettings("codex-cli");
            SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
        } else {
            // Sharing only reads makes any other open for writing fail while this handle is open.
            platform::unique_handle open(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                     nullptr));
            ASSERT_TRUE(open);
            s = c.disconnect ? disconnectAgent("codex-cli", ours()) : restoreOriginalSettings("codex-cli");
        }
        // rfind(prefix, 0) == 0 is a starts-with test: the status must open with the file's name
        // and the fixed phrase.
        EXPECT_EQ(s.text().rfind("config.toml не изменён: ", 0), 0u) << s.text();
        EXPECT_GT(s.text().size(), std::string("config.toml не изменён: ").size()) << "a reason";
        // The blocked file keeps the connect's bytes, while auth.json is still put back to the
        // user's own content.
        EXPECT_EQ(dir.bytes(held), connected);
        EXPECT_EQ(dir.bytes(other), auth);
        // The file still names the variable, so the variable stays.
        EXPECT_EQ(userEnvironmentValue(L"TOVIHUB_API_KEY"), kKey);
    }
}

// Backups laid out by name, as earlier runs of the Client left them.
struct OriginalCase {
    const char* what;
    // Each pair is laid out with dir.put; an empty string still makes the file.
    std::vector<std::pair<const char*, const char*>> files;  // name, bytes
    // Expected file list, in order, relative to the scratch folder.
    std::vector<const char*> listed;
    // Empty: originalSettings must fail with kNoOriginal.
    std::optional<LocalTimestamp> savedAt;
};

TEST_F(DisconnectTest, OriginalSettingsNameTheFilesAndTheDateOfTheOldestBackup) {
    const char* toml = "home\\.codex\\config.toml";
    const char* auth = "home\\.codex\\auth.json";
    // The absence-record case shows a record alone, for a file still missing, gives nothing to
    // restore; in the last case the oldest name is auth.json's absence record
    // (20260101-090000.000), older than every config.toml copy.
    const OriginalCase cases[] = {
        {"no backups", {{"home\\.codex\\config.toml", "x"}}, {}, std::nullopt},
        {"a file recorded as absent that is still missing",
         {{"home\\.codex\\config.toml.tovihub-backup-20260101-090000.000-absent", ""}},
         {},
         std::nullopt},
        {"the oldest copy of one file",
         {{"home\\.codex\\config.toml", "x"},
          {"home\\.codex\\config.toml.tovihub-backup-20260305-140709.042", "newer"},
          {"home\\.codex\\config.toml.tovihub-backup-20260201-080910.005", "older"}},
         {toml},
         LocalTimestamp{2026, 2, 1, 8, 9, 10, 5}},
        {"the oldest over both files, an absence record included",
         {{"home\\.codex\\config.toml", "x"},
          {"home\\.codex\\config.toml.tovihub-backup-20260305-140709.042", "copy"},
          {"home\\.codex\\auth.json", "{}"},
          {"home\\.codex\\auth.json.tovihub-backup-20260101-090000.000-absent", ""},
          {"home\\.codex\\auth.json.tovihub-backup-20260401-000000.000", "{}"}},
         {toml, auth},
         LocalTimestamp{2026, 1, 1, 9, 0, 0, 0}},
    };
    for (const OriginalCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(platform::utf16(dir.path("home")));
        for (const auto& [name, bytes] : c.files) dir.put(name, bytes);
        auto found = originalSettings("codex-cli");
        if (!c.savedAt) {
            EXPECT_EQ(found.status().text(), kNoOriginal);
            continue;
        }
        ASSERT_TRUE(found) << found.error().text;
        std::vector<std::string> listed;
        // found->files holds full paths, so the expected relative names are turned into paths the
        // same way.
        for (const char* name : c.listed) listed.push_back(dir.path(name));
        EXPECT_EQ(found->files, listed);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(found->savedAt.time_since_epoch())
                .count();
        // savedAt is compared in local time, field by field, at whole-second precision.
        const auto local = platform::localTimeOf(seconds);
        ASSERT_TRUE(local);
        EXPECT_EQ((std::vector<int>{local->year, local->month, local->day, local->hour,
                                    local->minute, local->second}),
                  (std::vector<int>{c.savedAt->year, c.savedAt->month, c.savedAt->day,
                                    c.savedAt->hour, c.savedAt->minute, c.savedAt->second}));
        const auto milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(found->savedAt.time_since_epoch())
                .count();
        // localTimeOf takes whole seconds, so the milliseconds are checked apart: a stamp ending
        // "080910.005" must give 5.
        EXPECT_EQ(milliseconds % 1000, c.savedAt->millisecond);
    }
    // Agent IDs are matched case-sensitively: "grok" is known, "Grok" is not.
    EXPECT_EQ(originalSettings("Grok").status().text(), "неизвестное приложение");
}

struct TwoConnectsCase {
    const char* what;
    std::optional<std::string> before;  // nothing: connect created the file
    // When true, the first backup saw config.toml missing, yet the file the user made later is
    // what must come back.
    bool backedUpWhileMissing;          // a backup ran before the user made the file
};

// Two connects leave the first connect's output among the backups; the original must still be the
// state before the first connect, and restoreAgentFiles must undo the restore.
TEST_F(DisconnectTest, OriginalSettingsComeBackAfterTwoConnectsAndRestoreUndoesThat) {
    const char* grok = "home\\.grok\\config.toml";
    const std::string mine = "# mine\nmodel = \"grok-4\"\n\n[ui]\ntheme = \"dark\"\n";
    const TwoConnectsCase cases[] = {
        {"the user's file", mine, false},
        {"a file connect created", std::nullopt, false},
        {"a file the user made after a backup found it missing", mine, true},
    };
    for (const TwoConnectsCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(platform::utf16(dir.path("home")));
        if (c.backedUpWhileMissing) {
            // The note makes the .grok folder exist, so backupAgentFiles runs while config.toml is
            // still missing.
            dir.put("home\\.grok\\notes.txt", "");
            ASSERT_TRUE(backupAgentFiles(agentByID("grok").value()));
            nextMillisecond();
        }
        if (c.before) dir.put(grok, *c.before);
        ASSERT_TRUE(connect("grok"));
        ASSERT_TRUE(connect("grok"));
        const std::optional<std::string> connected = dir.bytes(grok);

        auto original = originalSettings("grok");
        ASSERT_TRUE(original) << original.error().text;
        EXPECT_EQ(original->files, std::vector<std::string>{dir.path(grok)});
        nextMillisecond();
        const Status s = restoreOriginalSettings("grok");
        ASSERT_TRUE(s) << s.text();
        // For the file connect created, before is empty, so the restore must delete it.
        EXPECT_EQ(dir.bytes(grok), c.before);

        nextMillisecond();
        // Getting the connected bytes back shows restoreOriginalSettings backed up the connected
        // state before restoring.
        ASSERT_TRUE(restoreAgentFiles(agentByID("grok").value()));
        EXPECT_EQ(dir.bytes(grok), connected);
    }
}

// With no backups, restoreOriginalSettings fails, leaves the file as it is and writes no backup of
// its own; unknown IDs fail for both calls.
TEST_F(DisconnectTest, WithoutBackupsNothingChanges) {
    dir.put("home\\.grok\\config.toml", "theme = \"dark\"\n");
    EXPECT_EQ(restoreOriginalSettings("grok").text(), kNoOriginal);
    EXPECT_EQ(dir.bytes("home\\.grok\\config.toml"), "theme = \"dark\"\n");
    EXPECT_TRUE(backupsOf("home\\.grok\\config.toml").empty());
    EXPECT_EQ(restoreOriginalSettings("Grok").text(), "неизвестное приложение");
    EXPECT_EQ(disconnectAgent("Grok", ours()).text(), "неизвестное приложение");
}

}  // namespace
}  // namespace tovi::agents
