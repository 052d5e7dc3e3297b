#pragma once
// Time-stamped copies of an agent's configuration files, kept beside each file,
// and restoring the newest copy of each.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/agent_catalogue.h"
#include "core/backup_names.h"
#include "core/error.h"

namespace tovi::agents {

// One backup copy made.
struct BackupInfo {
    std::string AgentID;
    std::string Source;  // the configuration file
    std::string Backup;  // the copy: Source + ".tovihub-backup-" + local time to the millisecond
    std::chrono::system_clock::time_point CreatedAt;
};

// Copies each of the agent's files (agentFiles: its configuration files, and for
// Claude Desktop the library's profile and _meta.json) that exists, byte for byte, and
// lists the copies. A file that does not exist is skipped (none existing is
// success). The first error is returned; copies made before it stay on disk. Two
// copies of one file in the same millisecond share a name: the second overwrites
// the first.
Result<std::vector<BackupInfo>> backupAgentFiles(const Agent& agent);

// The same with the local time of each copy taken from clock.
using LocalClock = std::function<LocalTimestamp()>;
Result<std::vector<BackupInfo>> backupAgentFiles(const Agent& agent, const LocalClock& clock);

// Leaves the empty absence record stamped at beside a file that a connect has
// just created, when the file has no backup yet: its state before the Client's
// first write was "no file". Only a write records this: a file merely found
// missing may be one the user creates later, whose first copy is then its original.
Status markAbsentFile(std::string_view path, const LocalTimestamp& at);

// The oldest backup of a file in its folder, absence records included.
struct OldestBackup {
    std::string path;                  // the backup's full path
    bool absent = false;               // an absence record: the file did not exist then
    std::optional<LocalTimestamp> at;  // from the name
};
// Nothing when the file has no backup (or its folder does not exist).
Result<std::optional<OldestBackup>> oldestBackupOf(std::string_view path);

// Writes the newest backup of each configuration file back over the file (creating
// its folder). Backups are found by name in the file's folder, compared literally:
// the file's name followed by ".tovihub-backup-". "резервная копия для этого
// приложения не найдена" when no file has a backup; a file without one stays as it is.
// Absence records are no backups here.
Status restoreAgentFiles(const Agent& agent);

}  // namespace tovi::agents
