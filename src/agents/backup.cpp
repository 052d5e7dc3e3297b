#include "agents/backup.h"

#include "agents/agent_traits.h"
#include "agents/config_files.h"
#include "agents/config_paths.h"
#include "agents/file_lock.h"
#include "core/backup_names.h"
#include "platform/files.h"
#include "platform/folder_entries.h"
#include "platform/local_clock.h"

namespace tovi::agents {

Result<std::vector<BackupInfo>> backupAgentFiles(const Agent& agent) {
    return backupAgentFiles(agent, platform::localTimeNow);
}

Result<std::vector<BackupInfo>> backupAgentFiles(const Agent& agent, const LocalClock& clock) {
    const std::vector<std::string> paths = agentFiles(agent);
    // The two Codex records share their files: their actions must not interleave.
    FileLock lock(paths);
    std::vector<BackupInfo> made;
    for (const std::string& path : paths) {
        auto content = platform::readFile(path);
        if (!content) {
            if (platform::isNotFound(content.error())) continue;
            return content.error();
        }
        const std::string backup = backupFileName(path, clock());
        if (Status s = platform::writeFile(backup, *content); !s) return s.error();
        made.push_back({agent.ID, path, backup, std::chrono::system_clock::now()});
    }
    return made;
}

Status markAbsentFile(std::string_view path, const LocalTimestamp& at) {
    auto names = platform::listFileNames(folderOf(path));
    if (!names) return platform::isNotFound(names.error()) ? Status{} : names.status();
    if (!oldestBackupName(fileNameOf(path), *names).empty()) return {};
    return platform::writeFile(absentMarkerName(path, at), {});
}

Result<std::optional<OldestBackup>> oldestBackupOf(std::string_view path) {
    const std::string_view folder = folderOf(path);
    auto names = platform::listFileNames(folder);
    if (!names) {
        if (platform::isNotFound(names.error())) return std::optional<OldestBackup>();
        return names.error();
    }
    const std::string_view file = fileNameOf(path);
    const std::string oldest = oldestBackupName(file, *names);
    if (oldest.empty()) return std::optional<OldestBackup>();
    return std::optional<OldestBackup>(OldestBackup{std::string(folder) + "\\" + oldest,
                                                    isAbsentMarkerName(oldest), backupTimestamp(file, oldest)});
}

Status restoreAgentFiles(const Agent& agent) {
    const std::vector<std::string> paths = agentFiles(agent);
    FileLock lock(paths);
    int restored = 0;
    for (const std::string& path : paths) {
        const std::string_view folder = folderOf(path);
        auto names = platform::listFileNames(folder);
        if (!names) {
            if (platform::isNotFound(names.error())) continue;
            return names.error();
        }
        const std::string newest = newestBackupName(fileNameOf(path), *names);
        if (newest.empty()) continue;
        const std::string backup = std::string(folder) + "\\" + newest;
        auto content = platform::readFile(backup);
        if (!content) return content.error();
        if (Status s = replaceWholeFile(path, *content); !s) return s;
        ++restored;
    }
    if (restored == 0) return Error{"резервная копия для этого приложения не найдена"};
    return {};
}

}  // namespace tovi::agents
