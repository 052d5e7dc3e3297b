#include "core/backup_names.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(BackupNames, StampIsLocalTimeToTheMillisecondZeroPadded) {
    EXPECT_EQ(backupFileName(R"(C:\Users\user\.grok\config.toml)", {2026, 3, 5, 14, 7, 9, 42}),
              R"(C:\Users\user\.grok\config.toml.tovihub-backup-20260305-140709.042)");
    EXPECT_EQ(backupFileName("x", {987, 12, 31, 0, 0, 0, 0}), "x.tovihub-backup-09871231-000000.000");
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
    const std::string marker = absentMarkerName(R"(C:\u\.grok\config.toml)", {2026, 3, 5, 14, 7, 9, 42});
    EXPECT_EQ(marker, R"(C:\u\.grok\config.toml.tovihub-backup-20260305-140709.042-absent)");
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

TEST(BackupNames, TimeStampIsReadBackFromTheName) {
    struct Case {
        const char* name;
        std::optional<LocalTimestamp> at;
    };
    const Case cases[] = {
        {"config.toml.tovihub-backup-20260305-140709.042", LocalTimestamp{2026, 3, 5, 14, 7, 9, 42}},
        {"config.toml.tovihub-backup-20260305-140709.042-absent", LocalTimestamp{2026, 3, 5, 14, 7, 9, 42}},
        {"Config.TOML.tovihub-backup-09871231-235959.999", LocalTimestamp{987, 12, 31, 23, 59, 59, 999}},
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
