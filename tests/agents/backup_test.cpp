#include "agents/backup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "agent_profile_fixture.h"
#include "core/programs/windows_path.h"
#include "platform/environment.h"
#include "platform/handles.h"
#include "platform/utf16.h"

namespace tovi::agents {
namespace {

using testing_support::AgentProfileTest;

constexpr char kNotFound[] = "резервная копия для этого приложения не найдена";

Agent agent(const char* id) { return agentByID(id).value(); }

class BackupTest : public AgentProfileTest {
protected:
    size_t filesIn(std::string_view folder) const {
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(platform::utf16(dir.path(folder)), ec))
            n += e.is_regular_file();
        return n;
    }
};

TEST_F(BackupTest, NothingToBackUpIsSuccessAndNothingToRestoreIsAnError) {
    auto made = backupAgentFiles(agent("grok"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->empty());
    EXPECT_EQ(restoreAgentFiles(agent("grok")).text(), kNotFound);
    EXPECT_FALSE(dir.exists("home\\.grok"));
}

TEST_F(BackupTest, CopiesEachExistingFileAndRestoresItAfterDeletion) {
    dir.put("local\\Claude-3p\\claude_desktop_config.json", "{\"deploymentMode\": \"1p\"}");
    const auto before = std::chrono::system_clock::now();
    auto made = backupAgentFiles(agent("claude-desktop"));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->size(), 1u);
    const BackupInfo& info = made->front();
    EXPECT_EQ(info.AgentID, "claude-desktop");
    EXPECT_EQ(info.Source, dir.path("local\\Claude-3p\\claude_desktop_config.json"));
    EXPECT_EQ(info.Backup.rfind(info.Source + ".tovihub-backup-", 0), 0u) << info.Backup;
    EXPECT_EQ(info.Backup.size(), info.Source.size() + 16 + 19 + 2);  // YYYYMMDD-HHMMSS.mmm-1
    EXPECT_EQ(backupSequence("claude_desktop_config.json", fileNameOf(info.Backup)), 1u)
        << info.Backup;
    EXPECT_GE(info.CreatedAt, before);

    std::filesystem::remove(platform::utf16(info.Source));
    ASSERT_TRUE(restoreAgentFiles(agent("claude-desktop")));
    EXPECT_EQ(dir.bytes("local\\Claude-3p\\claude_desktop_config.json"), "{\"deploymentMode\": \"1p\"}");
    // The files that never had a backup are not created.
    EXPECT_FALSE(dir.exists("local\\Claude\\claude_desktop_config.json"));
}

TEST_F(BackupTest, RestoreTakesTheNewestBackupOfEachFile) {
    dir.put("home\\.grok\\config.toml", "current");
    dir.put("home\\.grok\\config.toml.tovihub-backup-20260101-090000.000", "older");
    dir.put("home\\.grok\\config.toml.tovihub-backup-20260305-140709.042", "newest");
    dir.put("home\\.grok\\other.toml.tovihub-backup-20991231-235959.999", "another file's");
    ASSERT_TRUE(restoreAgentFiles(agent("grok")));
    EXPECT_EQ(dir.bytes("home\\.grok\\config.toml"), "newest");
}

TEST_F(BackupTest, BracketsInTheProfileFolderAreNoPattern) {
    // A pattern would read "[dev]" as one of the letters d, e, v and find the
    // backups of "home-d" instead.
    ASSERT_TRUE(platform::setEnv("USERPROFILE", dir.path("home-[dev]")));
    dir.put("home-[dev]\\.grok\\config.toml", "mine");
    dir.put("home-d\\.grok\\config.toml.tovihub-backup-20991231-235959.999", "someone else's");
    ASSERT_TRUE(backupAgentFiles(agent("grok")));
    dir.put("home-[dev]\\.grok\\config.toml", "changed");
    ASSERT_TRUE(restoreAgentFiles(agent("grok")));
    EXPECT_EQ(dir.bytes("home-[dev]\\.grok\\config.toml"), "mine");
}

TEST_F(BackupTest, CodexRecordsShareTheirFiles) {
    dir.put("home\\.codex\\config.toml", "toml");
    dir.put("home\\.codex\\auth.json", "{}");
    auto made = backupAgentFiles(agent("codex-cli"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), 2u);
    dir.put("home\\.codex\\config.toml", "changed");
    std::filesystem::remove(platform::utf16(dir.path("home\\.codex\\auth.json")));
    ASSERT_TRUE(restoreAgentFiles(agent("codex-desktop")));
    EXPECT_EQ(dir.bytes("home\\.codex\\config.toml"), "toml");
    EXPECT_EQ(dir.bytes("home\\.codex\\auth.json"), "{}");
}

TEST_F(BackupTest, AFileWithoutBackupStaysWhileTheOthersAreRestored) {
    dir.put("home\\.codex\\config.toml", "toml");
    ASSERT_TRUE(backupAgentFiles(agent("codex-cli")));
    dir.put("home\\.codex\\config.toml", "changed");
    dir.put("home\\.codex\\auth.json", "new since");
    ASSERT_TRUE(restoreAgentFiles(agent("codex-cli")));
    EXPECT_EQ(dir.bytes("home\\.codex\\config.toml"), "toml");
    EXPECT_EQ(dir.bytes("home\\.codex\\auth.json"), "new since");
}

// A restore replaces the file through a temporary one: a reader of the current file
// keeps it whole, and a read-only file is refused and kept.
TEST_F(BackupTest, RestoreReplacesTheFileAndRefusesAReadOnlyOne) {
    dir.put("home\\.grok\\config.toml", "backed up");
    ASSERT_TRUE(backupAgentFiles(agent("grok")));
    const std::string current(20000, 'c');
    dir.put("home\\.grok\\config.toml", current);
    const std::wstring wide = platform::utf16(dir.path("home\\.grok\\config.toml"));
    {
        platform::unique_handle reader(CreateFileW(wide.c_str(), GENERIC_READ,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(reader);
        ASSERT_TRUE(restoreAgentFiles(agent("grok")));
        std::string seen(current.size() + 1, '\0');
        DWORD got = 0;
        ASSERT_TRUE(ReadFile(reader.get(), seen.data(), static_cast<DWORD>(seen.size()), &got, nullptr));
        seen.resize(got);
        EXPECT_EQ(seen, current) << "the file was written into";
    }
    EXPECT_EQ(dir.bytes("home\\.grok\\config.toml"), "backed up");

    dir.put("home\\.grok\\config.toml", "mine, read-only");
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    const Status refused = restoreAgentFiles(agent("grok"));
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(refused.error().code, static_cast<std::uint32_t>(ERROR_ACCESS_DENIED)) << refused.text();
    EXPECT_EQ(dir.bytes("home\\.grok\\config.toml"), "mine, read-only");
    EXPECT_FALSE(dir.exists("home\\.grok\\config.toml.tovihub-old"));
}

// A backup only copies: a missing file leaves no record (the user may create it
// later, and its first copy is then its original). Restore passes over the absence
// records that a connect leaves.
TEST_F(BackupTest, AMissingFileLeavesNoRecordAndRestorePassesOverAbsenceRecords) {
    dir.put("home\\.grok\\other.toml", "");
    ASSERT_TRUE(backupAgentFiles(agent("grok")));
    EXPECT_EQ(filesIn("home\\.grok"), 1u);

    dir.put("home\\.grok\\config.toml.tovihub-backup-20260305-140709.042-absent", "");
    EXPECT_EQ(restoreAgentFiles(agent("grok")).text(), kNotFound);
    EXPECT_FALSE(dir.exists("home\\.grok\\config.toml"));

    dir.put("home\\.grok\\config.toml.tovihub-backup-20260101-090000.000", "mine");
    ASSERT_TRUE(restoreAgentFiles(agent("grok")));
    EXPECT_EQ(dir.bytes("home\\.grok\\config.toml"), "mine");
}

// The sequence number keeps two backups of one millisecond apart, after the
// backups an earlier version named by time alone.
TEST_F(BackupTest, TwoBackupsInOneMillisecondAreBothKeptInTheirOrder) {
    const auto sameMillisecond = [] { return LocalTimestamp{2026, 3, 5, 14, 7, 9, 42}; };
    dir.put("home\\.grok\\config.toml.tovihub-backup-20991231-235959.999", "an earlier version's");
    dir.put("home\\.grok\\config.toml", "first");
    ASSERT_TRUE(backupAgentFiles(agent("grok"), sameMillisecond));
    dir.put("home\\.grok\\config.toml", "second");
    auto second = backupAgentFiles(agent("grok"), sameMillisecond);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->front().Backup,
              dir.path("home\\.grok\\config.toml.tovihub-backup-20260305-140709.042-2"));
    EXPECT_EQ(dir.bytes("home\\.grok\\config.toml.tovihub-backup-20260305-140709.042-1"), "first");
    EXPECT_EQ(dir.bytes("home\\.grok\\config.toml.tovihub-backup-20260305-140709.042-2"), "second");
    EXPECT_EQ(filesIn("home\\.grok"), 4u);
    dir.put("home\\.grok\\config.toml", "changed");
    ASSERT_TRUE(restoreAgentFiles(agent("grok")));
    EXPECT_EQ(dir.bytes("home\\.grok\\config.toml"), "second");
}

}  // namespace
}  // namespace tovi::agents
