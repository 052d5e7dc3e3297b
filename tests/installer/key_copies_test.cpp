// Deleting the backups that hold a key, on files of a profile of the test's own.
#include "agents/key_copies.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../standins/standin_fixture.h"
#include "../support/scratch_folder.h"

namespace tovi::testing {
namespace {

// The two keys differ so the test can show that a backup holding only the second one, the Codex
// auth backup, is found through the variable's key rather than the stored one.
constexpr char kStoredKey[] = "tk-live-0123456789abcdef";
constexpr char kVariableKey[] = "tk-live-fedcba9876543210";

// Points the three profile variables at folders inside the scratch folder and clears HERMES_HOME,
// so the search for backups meets only files this test writes.
class KeyCopiesTest : public ::testing::Test {
  protected:
    KeyCopiesTest() {
        env.set("USERPROFILE", dir.path("home"));
        env.set("LOCALAPPDATA", dir.path("local"));
        env.set("APPDATA", dir.path("roaming"));
        env.unset("HERMES_HOME");
    }
    testing_support::ScratchFolder dir;
    ScopedEnv env;
};

// Keeps what follows the last backslash and sorts, so the comparison ignores folders and the order
// in which files were deleted; a path with no backslash gives npos plus one, which wraps to zero,
// so the whole string is kept.
std::vector<std::string> fileNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& p : paths) names.push_back(p.substr(p.find_last_of('\\') + 1));
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(KeyCopiesTest, DeletesTheBackupsHoldingAKeyAndNothingElse) {
    struct File {
        const char* path;
        std::string bytes;
        bool stays;
    };
    // A backup counts as holding a key when the key appears among its bytes.
    const std::string connected =
        std::string("{\"env\": {\"ANTHROPIC_AUTH_TOKEN\": \"") + kStoredKey + "\"}}";
    const std::vector<File> files = {
        // The connected file itself stays: the disconnect deals with it.
        {"home\\.claude\\settings.json", connected, true},
        {"home\\.claude\\settings.json.tovihub-backup-20250101-090000.000", "{\"theme\": \"dark\"}",
         true},
        {"home\\.claude\\settings.json.tovihub-backup-20250101-090000.000-absent", "", true},
        {"home\\.claude\\settings.json.tovihub-backup-20250102-090000.000", connected, false},
        // Windows names files in any letter case; a later stamp may carry a sequence number.
        {"home\\.claude\\SETTINGS.JSON.TOVIHUB-BACKUP-20250103-090000.000", connected, false},
        {"home\\.claude\\settings.json.tovihub-backup-20250104-090000.000-0002", connected, false},
        // The key variable's value is a key too; Codex's two records share these files.
        {"home\\.codex\\auth.json.tovihub-backup-20250101-090000.000",
         std::string("{\"OPENAI_API_KEY\": \"") + kVariableKey + "\"}", false},
        {"home\\.codex\\config.toml.tovihub-backup-20250101-090000.000", "model = \"o3\"\n", true},
        // Not the backup of an agent's file, whatever it holds.
        {"home\\.claude\\notes.txt", connected, true},
        {"home\\.claude\\other.json.tovihub-backup-20250101-090000.000", connected, true},
        {"home\\settings.json.tovihub-backup-20250101-090000.000", connected, true},
    };
    for (const File& f : files) dir.put(f.path, f.bytes);

    // The empty string among the keys must not match every file: the theme, absent-marker and toml
    // backups still stay.
    auto deleted = agents::deleteBackupsHoldingKeys({kStoredKey, "", kVariableKey});
    ASSERT_TRUE(deleted) << deleted.error().text;
    std::vector<std::string> expected;
    // Each file's survival is checked one by one, and the names of those meant to go become the
    // expected list.
    for (const File& f : files) {
        EXPECT_EQ(dir.exists(f.path), f.stays) << f.path;
        if (!f.stays)
            expected.push_back(
                std::string(f.path).substr(std::string(f.path).find_last_of('\\') + 1));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fileNames(*deleted), expected);
    // rfind with position 0 is a prefix test: every returned path must be a full path under the
    // scratch home folder.
    for (const std::string& path : *deleted) EXPECT_EQ(path.rfind(dir.path("home"), 0), 0u) << path;
}

TEST_F(KeyCopiesTest, NoKeyDeletesNothing) {
    const char* backup = "home\\.claude\\settings.json.tovihub-backup-20250102-090000.000";
    dir.put(backup, "{}");
    // Both an empty list and a list holding only an empty string delete nothing, even a file named
    // as a backup.
    for (const std::vector<std::string>& keys :
         {std::vector<std::string>{}, std::vector<std::string>{""}}) {
        auto deleted = agents::deleteBackupsHoldingKeys(keys);
        ASSERT_TRUE(deleted);
        EXPECT_TRUE(deleted->empty());
        EXPECT_TRUE(dir.exists(backup));
    }
}

TEST_F(KeyCopiesTest, ABackupThatCannotBeDeletedIsNamedAndTheOthersStillGo) {
    const char* held = "home\\.claude\\settings.json.tovihub-backup-20250102-090000.000";
    const char* other = "home\\.claude\\settings.json.tovihub-backup-20250103-090000.000";
    dir.put(held, kStoredKey);
    dir.put(other, kStoredKey);
    // Open without sharing deletion, as another program may hold it.
    HANDLE file = CreateFileW(platform::utf16(dir.path(held)).c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    auto deleted = agents::deleteBackupsHoldingKeys({kStoredKey});
    // The handle is closed only after the call, so the deletion has already failed.
    CloseHandle(file);
    // One backup that stays makes the whole result an error, although the other backup is still
    // deleted.
    ASSERT_FALSE(deleted);
    EXPECT_NE(deleted.error().text.find(
                  "резервная копия settings.json.tovihub-backup-20250102-090000.000 "
                  "не удалена: "),
              std::string::npos)
        << deleted.error().text;
    EXPECT_TRUE(dir.exists(held));
    EXPECT_FALSE(dir.exists(other));
}

}  // namespace
}  // namespace tovi::testing
