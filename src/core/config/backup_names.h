#pragma once
// Names of the backup copies kept beside an agent's configuration files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

inline constexpr std::string_view kBackupInfix = ".tovihub-backup-";
// Appended to a backup name for an empty file that records that the file did not
// exist when a connect created it (so that state of such a file is known to be "no file").
inline constexpr std::string_view kAbsentSuffix = "-absent";

// A moment in local time, to the millisecond.
struct LocalTimestamp {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// path + ".tovihub-backup-" + "YYYYMMDD-HHMMSS.mmm" + "-" + sequence. The local time
// is there for the reader; the sequence orders a file's backups, since local time
// goes back in the repeated hour of a daylight-saving change or after a change of
// time zone. Two backups in one millisecond get two names.
std::string backupFileName(std::string_view path, const LocalTimestamp& at, std::uint64_t sequence);

// Whether candidate (a name in the file's folder) is a backup of the file named
// fileName: fileName followed by ".tovihub-backup-", compared literally (no
// wildcards) and without letter case, as Windows compares file names.
bool isBackupNameOf(std::string_view fileName, std::string_view candidate);

// backupFileName(path, at, sequence) + "-absent": the record that the file did not exist then.
std::string absentMarkerName(std::string_view path, const LocalTimestamp& at,
                             std::uint64_t sequence);

// Whether a backup name (see isBackupNameOf) is an absence record, not a copy.
bool isAbsentMarkerName(std::string_view backupName);

// The backups of fileName among the names of its folder (copies and absence
// records), oldest first. Names with a sequence number come after every name
// without one (those were made by earlier versions, before any numbered one) and
// follow their numbers; names without one follow their time stamps as text, an
// absence record before a copy of the same millisecond (it was only written while
// the file had no backup). Letter case does not order.
std::vector<std::string> backupsOldestFirst(std::string_view fileName,
                                            const std::vector<std::string>& names);

// The sequence number for the next backup of fileName: one more than the highest
// among its backups (absence records included), 1 when none has one.
std::uint64_t nextBackupSequence(std::string_view fileName, const std::vector<std::string>& names);

// The sequence number in a backup name of fileName; nothing for a name without one.
std::optional<std::uint64_t> backupSequence(std::string_view fileName, std::string_view backupName);

// The newest copy of fileName among the names of its folder (in the order of
// backupsOldestFirst), or empty text when there is none. Absence records are no
// copies and are passed over.
std::string newestBackupName(std::string_view fileName, const std::vector<std::string>& names);

// The oldest backup of fileName among the names of its folder, absence records
// included, or empty text when there is none.
std::string oldestBackupName(std::string_view fileName, const std::vector<std::string>& names);

// The local time stamped in a backup name of fileName (a copy or an absence record,
// with or without a sequence number); nothing when the name carries no valid
// "YYYYMMDD-HHMMSS.mmm".
std::optional<LocalTimestamp> backupTimestamp(std::string_view fileName, std::string_view backupName);

}  // namespace tovi
