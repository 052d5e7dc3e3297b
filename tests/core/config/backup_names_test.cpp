#include "core/config/backup_names.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(BackupNames, StampIsLocalTimeToTheMillisecondZeroPaddedThenTheSequence) {
    EXPECT_EQ(backupFileName(R"(C:\Users\user\.grok\config.toml)", {2026, 3, 5, 14, 7, 9, 42}, 7),
              R"(C:\Users\user\.grok\config.toml.tovihub-backup-20260305-140709.042-7)");
    EXPECT_EQ(backupFileName("x", {987, 12, 31, 0, 0, 0, 0}, 123456),
              "x.tovihub-backup-09871231-000000.000-123456");
}

TEST(BackupNames, MatchedLiterallyWithoutLetterCase) {
    struct Case {
        const char* file;
        const char* candidate;
        bool match;
    };
    const Case cases[] = {
        {"config.toml", "config.toml.tovihub-backup-20260305-140709.042", true},
        {"config.toml", "CONFIG.TOML.TOVIHUB-BACKUP-20260305-140709.042", true},
        {"config.toml", "config.toml.tovihub-backup-", true},
        {"config.toml", "config.toml", false},
        {"config.toml", "xconfig.toml.tovihub-backup-20260305-140709.042", false},
        {"config.toml", "config.tomlx.tovihub-backup-20260305-140709.042", false},
        {"config.toml", "auth.json.tovihub-backup-20260305-140709.042", false},
        // Characters that a pattern would take as wildcards are plain characters here.
        {"[dev].json", "[dev].json.tovihub-backup-20260101-000000.000", true},
        {"[dev].json", "d.json.tovihub-backup-20260101-000000.000", false},
        {"a*.json", "abc.json.tovihub-backup-20260101-000000.000", false},
        {"a?.json", "ab.json.tovihub-backup-20260101-000000.000", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isBackupNameOf(c.file, c.candidate), c.match) << c.file << " / " << c.candidate;
}

TEST(BackupNames, NewestIsTheGreatestStamp) {
    const std::vector<std::string> names = {
        "config.toml.tovihub-backup-20260101-090000.000",
        "CONFIG.toml.tovihub-backup-20260305-140709.042",
        "config.toml.tovihub-backup-20260201-000000.000",
        "config.toml",
        "other.toml.tovihub-backup-20991231-235959.999",
    };
    EXPECT_EQ(newestBackupName("config.toml", names), "CONFIG.toml.tovihub-backup-20260305-140709.042");
    EXPECT_EQ(newestBackupName("auth.json", names), "");
    EXPECT_EQ(newestBackupName("config.toml", {}), "");
}

TEST(BackupNames, AbsenceRecordIsABackupNameWithItsOwnSuffix) {
    const std::string marker =
        absentMarkerName(R"(C:\u\.grok\config.toml)", {2026, 3, 5, 14, 7, 9, 42}, 3);
    EXPECT_EQ(marker, R"(C:\u\.grok\config.toml.tovihub-backup-20260305-140709.042-3-absent)");
    EXPECT_TRUE(isBackupNameOf("config.toml", "config.toml.tovihub-backup-20260305-140709.042-absent"));
    EXPECT_TRUE(isAbsentMarkerName(marker));
    EXPECT_TRUE(isAbsentMarkerName("config.toml.tovihub-backup-20260305-140709.042-ABSENT"));
    EXPECT_FALSE(isAbsentMarkerName("config.toml.tovihub-backup-20260305-140709.042"));
}

TEST(BackupNames, NewestPassesOverAbsenceRecordsAndOldestCountsThem) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        const char* newest;
        const char* oldest;
    };
    const Case cases[] = {
        {"no backups", {"config.toml", "config.toml.bak"}, "", ""},
        {"a record alone is no copy to restore",
         {"config.toml.tovihub-backup-20260101-090000.000-absent"},
         "",
         "config.toml.tovihub-backup-20260101-090000.000-absent"},
        {"the record before the first copy is the oldest",
         {"config.toml.tovihub-backup-20260305-140709.042", "config.toml.tovihub-backup-20260101-090000.000-absent",
          "config.toml.tovihub-backup-20260201-000000.000"},
         "config.toml.tovihub-backup-20260305-140709.042",
         "config.toml.tovihub-backup-20260101-090000.000-absent"},
        {"a newer record does not hide the newest copy",
         {"config.toml.tovihub-backup-20260101-090000.000", "config.toml.tovihub-backup-20270101-000000.000-absent"},
         "config.toml.tovihub-backup-20260101-090000.000",
         "config.toml.tovihub-backup-20260101-090000.000"},
        {"a record and a copy of one millisecond: the record came first",
         {"config.toml.tovihub-backup-20260101-090000.000", "config.toml.tovihub-backup-20260101-090000.000-absent"},
         "config.toml.tovihub-backup-20260101-090000.000",
         "config.toml.tovihub-backup-20260101-090000.000-absent"},
        {"letter case of the name does not order",
         {"CONFIG.toml.tovihub-backup-20260201-000000.000", "config.toml.tovihub-backup-20260301-000000.000"},
         "config.toml.tovihub-backup-20260301-000000.000",
         "CONFIG.toml.tovihub-backup-20260201-000000.000"},
        {"another file's backups are not this file's",
         {"other.toml.tovihub-backup-20200101-000000.000-absent", "config.toml.tovihub-backup-20260301-000000.000"},
         "config.toml.tovihub-backup-20260301-000000.000",
         "config.toml.tovihub-backup-20260301-000000.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(newestBackupName("config.toml", c.names), c.newest) << c.what;
        EXPECT_EQ(oldestBackupName("config.toml", c.names), c.oldest) << c.what;
    }
}

// Local time goes back in the repeated hour of a daylight-saving change and after a
// change of time zone: the sequence orders, the stamp is only read.
TEST(BackupNames, TheSequenceOrdersWhateverTheClockSaid) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // any order
        std::vector<std::string> oldestFirst;
        std::uint64_t next;
    };
    const Case cases[] = {
        {"none", {"config.toml"}, {}, 1},
        {"the repeated hour: the earlier stamp was made later",
         {"config.toml.tovihub-backup-20251026-022000.000-2",
          "config.toml.tovihub-backup-20251026-024000.000-1"},
         {"config.toml.tovihub-backup-20251026-024000.000-1",
          "config.toml.tovihub-backup-20251026-022000.000-2"},
         3},
        {"numbers compare as numbers",
         {"config.toml.tovihub-backup-20260101-000000.000-10",
          "config.toml.tovihub-backup-20260101-000000.000-9"},
         {"config.toml.tovihub-backup-20260101-000000.000-9",
          "config.toml.tovihub-backup-20260101-000000.000-10"},
         11},
        {"one millisecond, two backups",
         {"config.toml.tovihub-backup-20260101-000000.000-2",
          "config.toml.tovihub-backup-20260101-000000.000-1"},
         {"config.toml.tovihub-backup-20260101-000000.000-1",
          "config.toml.tovihub-backup-20260101-000000.000-2"},
         3},
        {"an absence record takes its place in the sequence",
         {"config.toml.tovihub-backup-20260301-000000.000-3",
          "config.toml.tovihub-backup-20260101-000000.000-2-absent",
          "config.toml.tovihub-backup-20260501-000000.000-1"},
         {"config.toml.tovihub-backup-20260501-000000.000-1",
          "config.toml.tovihub-backup-20260101-000000.000-2-absent",
          "config.toml.tovihub-backup-20260301-000000.000-3"},
         4},
        {"names without a number are older than any with one and keep their order by stamp",
         {"config.toml.tovihub-backup-20200101-000000.000-1",
          "config.toml.tovihub-backup-20261231-000000.000",
          "config.toml.tovihub-backup-20260101-000000.000-absent",
          "config.toml.tovihub-backup-20260101-000000.000"},
         {"config.toml.tovihub-backup-20260101-000000.000-absent",
          "config.toml.tovihub-backup-20260101-000000.000",
          "config.toml.tovihub-backup-20261231-000000.000",
          "config.toml.tovihub-backup-20200101-000000.000-1"},
         2},
        {"letter case and other files do not count",
         {"CONFIG.TOML.TOVIHUB-BACKUP-20260101-000000.000-5-ABSENT",
          "other.toml.tovihub-backup-20260101-000000.000-40",
          "config.toml.tovihub-backup-20260101-000000.000-4"},
         {"config.toml.tovihub-backup-20260101-000000.000-4",
          "CONFIG.TOML.TOVIHUB-BACKUP-20260101-000000.000-5-ABSENT"},
         6},
        {"a number too long to count is no number",
         {"config.toml.tovihub-backup-20260101-000000.000-1234567890123456789",
          "config.toml.tovihub-backup-20260101-000000.000-1"},
         {"config.toml.tovihub-backup-20260101-000000.000-1234567890123456789",
          "config.toml.tovihub-backup-20260101-000000.000-1"},
         2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(backupsOldestFirst("config.toml", c.names), c.oldestFirst) << c.what;
        EXPECT_EQ(nextBackupSequence("config.toml", c.names), c.next) << c.what;
        const std::string oldest = c.oldestFirst.empty() ? "" : c.oldestFirst.front();
        EXPECT_EQ(oldestBackupName("config.toml", c.names), oldest) << c.what;
        std::string newest;
        for (const std::string& name : c.oldestFirst)
            if (!isAbsentMarkerName(name)) newest = name;
        EXPECT_EQ(newestBackupName("config.toml", c.names), newest) << c.what;
    }
    EXPECT_EQ(
        backupSequence("config.toml", "config.toml.tovihub-backup-20260101-000000.000-17-absent"),
        17u);
    EXPECT_EQ(backupSequence("config.toml", "config.toml.tovihub-backup-20260101-000000.000"),
              std::nullopt);
    EXPECT_EQ(backupSequence("auth.json", "config.toml.tovihub-backup-20260101-000000.000-3"),
              std::nullopt);
}

TEST(BackupNames, TimeStampIsReadBackFromTheName) {
    struct Case {
        const char* name;
        std::optional<LocalTimestamp> at;
    };
    const Case cases[] = {
        {"config.toml.tovihub-backup-20260305-140709.042",
         LocalTimestamp{2026, 3, 5, 14, 7, 9, 42}},
        {"config.toml.tovihub-backup-20260305-140709.042-absent",
         LocalTimestamp{2026, 3, 5, 14, 7, 9, 42}},
        {"config.toml.tovihub-backup-20260305-140709.042-12",
         LocalTimestamp{2026, 3, 5, 14, 7, 9, 42}},
        {"config.toml.tovihub-backup-20260305-140709.042-12-absent",
         LocalTimestamp{2026, 3, 5, 14, 7, 9, 42}},
        {"config.toml.tovihub-backup-20260305-140709.042-", std::nullopt},
        {"config.toml.tovihub-backup-20260305-140709.042-1x", std::nullopt},
        {"Config.TOML.tovihub-backup-09871231-235959.999",
         LocalTimestamp{987, 12, 31, 23, 59, 59, 999}},
        {"config.toml.tovihub-backup-", std::nullopt},
        {"config.toml.tovihub-backup-20260305-140709", std::nullopt},
        {"config.toml.tovihub-backup-20260305-140709.042.old", std::nullopt},
        {"config.toml.tovihub-backup-2026030a-140709.042", std::nullopt},
        {"config.toml.tovihub-backup-20261305-140709.042", std::nullopt},
        {"config.toml.tovihub-backup-20260300-140709.042", std::nullopt},
        {"config.toml.tovihub-backup-20260305-240709.042", std::nullopt},
        {"config.toml.tovihub-backup-20260305-146009.042", std::nullopt},
        {"config.toml.tovihub-backup-20260305-140760.042", std::nullopt},
        {"other.toml.tovihub-backup-20260305-140709.042", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto at = backupTimestamp("config.toml", c.name);
        ASSERT_EQ(at.has_value(), c.at.has_value()) << c.name;
        if (!at) continue;
        const auto fields = [](const LocalTimestamp& t) {
            return std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond};
        };
        EXPECT_EQ(fields(*at), fields(*c.at)) << c.name;
    }
}

}  // namespace
}  // namespace tovi
