#pragma once
// Names of the backup copies kept beside an agent's configuration files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

inline constexpr std::string_view kBackupInfix = ".tovihub-backup-";
// Appended to a backup name for an empty file that records that the file did not
// exist before the Client created it (so the oldest state of such a file is known
// to be "no file").
inline constexpr std::string_view kAbsentSuffix = "-absent";

// A moment in local time, to the millisecond.
struct LocalTimestamp {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// path + ".tovihub-backup-" + "YYYYMMDD-HHMMSS.mmm". Names of one file's backups
// sort in time order as texts.
std::string backupFileName(std::string_view path, const LocalTimestamp& at);

// Whether candidate (a name in the file's folder) is a backup of the file named
// fileName: fileName followed by ".tovihub-backup-", compared literally (no
// wildcards) and without letter case, as Windows compares file names.
bool isBackupNameOf(std::string_view fileName, std::string_view candidate);

// backupFileName(path, at) + "-absent": the record that the file did not exist at.
std::string absentMarkerName(std::string_view path, const LocalTimestamp& at);

// Whether a backup name (see isBackupNameOf) is an absence record, not a copy.
bool isAbsentMarkerName(std::string_view backupName);

// The newest copy of fileName among the names of its folder (the greatest time
// stamp as text), or empty text when there is none. Absence records are no copies
// and are passed over.
std::string newestBackupName(std::string_view fileName, const std::vector<std::string>& names);

// The oldest backup of fileName among the names of its folder, absence records
// included (one stamped in the same millisecond as a copy counts as older: it is
// only written while the file has no backup), or empty text when there is none.
std::string oldestBackupName(std::string_view fileName, const std::vector<std::string>& names);

// The local time stamped in a backup name of fileName (a copy or an absence record);
// nothing when the name carries no valid "YYYYMMDD-HHMMSS.mmm".
std::optional<LocalTimestamp> backupTimestamp(std::string_view fileName, std::string_view backupName);

}  // namespace tovi
