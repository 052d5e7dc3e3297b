#pragma once
// Time-stamped copies of an agent's configuration files, kept beside each file,
// and restoring the newest copy of each.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agents/configure.h"
#include "core/base/error.h"
#include "core/config/backup_names.h"
#include "core/config/our_settings.h"
#include "core/programs/agent_catalogue.h"

namespace tovi::agents {

// One backup copy made.
struct BackupInfo {
    std::string AgentID;
    std::string Source;  // the configuration file
    std::string
        Backup;  // the copy: see backupFileName (local time, then the file's next sequence number)
    std::chrono::system_clock::time_point CreatedAt;
};

// How many of a file's newest backups stay when a new one is made. The oldest
// (the state before the Client first wrote the file) stays too, and so does the
// newest one that holds none of our settings (the state disconnect goes back to);
// the others are removed: each copy of a connected file holds the key in the clear.
inline constexpr std::size_t kNewestBackupsKept = 10;

// Copies each of the agent's files (agentFiles: its configuration files, and for
// Claude Desktop the library's profile and _meta.json) that exists, byte for byte, and
// lists the copies; then keeps each copied file's backups to those named at
// kNewestBackupsKept, judging "ours" by knownOurSettings (the gateway root in use
// and the key variable's value). A file that does not exist is skipped (none existing is success).
// The first error is returned; copies made before it stay on disk.
Result<std::vector<BackupInfo>> backupAgentFiles(const Agent& agent);

// The same with the local time of each copy taken from clock.
using LocalClock = std::function<LocalTimestamp()>;
Result<std::vector<BackupInfo>> backupAgentFiles(const Agent& agent, const LocalClock& clock);

// The same for some of the agent's files, judging "ours" by ours.
Result<std::vector<BackupInfo>> backupFiles(const Agent& agent,
                                            const std::vector<std::string>& paths,
                                            const OurSettings& ours, const LocalClock& clock);

// Leaves the empty absence record stamped at beside a file that a connect has
// just created: its state before that write was "no file". Only a write records
// this: a file merely found missing may be one the user creates later.
Status markAbsentFile(std::string_view path, const LocalTimestamp& at);

// Removes the file's backups beyond those kNewestBackupsKept keeps (absence records
// count among them); a backup holds none of our settings when remover says so
// (none: no backup is judged). Names that carry no valid time stamp are left alone.
Status pruneBackups(std::string_view path, TextRemover remover, const OurSettings& ours);

// One backup of a file in its folder: a copy or an absence record.
struct StoredBackup {
    std::string path;                  // the backup's full path
    bool absent = false;               // an absence record: the file did not exist then
    std::optional<LocalTimestamp> at;  // from the name
};
using OldestBackup = StoredBackup;

// The file's backups, oldest first (see backupsOldestFirst); none when its folder
// does not exist.
Result<std::vector<StoredBackup>> backupsOf(std::string_view path);

// The oldest backup of a file in its folder, absence records included; nothing when
// the file has no backup (or its folder does not exist).
Result<std::optional<OldestBackup>> oldestBackupOf(std::string_view path);

// The newest of the file's backups that holds none of our settings by remover's
// judgement (an absence record always qualifies; a backup that cannot be read or
// that remover refuses does not); nothing when none does.
Result<std::optional<StoredBackup>> newestBackupWithoutOurs(std::string_view path,
                                                            TextRemover remover,
                                                            const OurSettings& ours);

// Writes the newest backup of each configuration file back over the file (creating
// its folder). Backups are found by name in the file's folder, compared literally:
// the file's name followed by ".tovihub-backup-". "резервная копия для этого
// приложения не найдена" when no file has a backup; a file without one stays as it is.
// Absence records are no backups here.
Status restoreAgentFiles(const Agent& agent);

}  // namespace tovi::agents
