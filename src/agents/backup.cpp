#include "agents/backup.h"

#include "agents/agent_traits.h"
#include "agents/config_files.h"
#include "agents/config_paths.h"
#include "agents/file_lock.h"
#include "agents/key_variable.h"
#include "agents/our_settings_in_files.h"
#include "core/config/backup_names.h"
#include "platform/files.h"
#include "platform/folder_entries.h"
#include "platform/local_clock.h"
#include "platform/secret.h"

namespace tovi::agents {

namespace {

// The names in the file's folder; none when the folder does not exist.
Result<std::vector<std::string>> namesBeside(std::string_view path) {
    auto names = platform::listFileNames(folderOf(path));
    if (!names && platform::isNotFound(names.error())) return std::vector<std::string>();
    return names;
}

// Whether a backup holds none of our settings; an absence record never holds any,
// and a backup that cannot be read or judged counts as holding some.
bool backupHoldsNoneOfOurs(const StoredBackup& backup, TextRemover remover,
                           const OurSettings& ours) {
    if (backup.absent) return true;
    auto bytes = platform::readFile(backup.path);
    if (!bytes) return false;
    const std::optional<bool> none = holdsNoneOfOurs(remover, *bytes, ours);
    platform::wipe(*bytes);
    return none.value_or(false);
}

// The place of the newest backup that holds none of our settings.
std::optional<size_t> newestWithoutOurs(const std::vector<StoredBackup>& backups,
                                        TextRemover remover, const OurSettings& ours) {
    if (!remover) return std::nullopt;
    for (size_t i = backups.size(); i-- > 0;)
        if (backupHoldsNoneOfOurs(backups[i], remover, ours)) return i;
    return std::nullopt;
}

}  // namespace

Result<std::optional<StoredBackup>> newestBackupWithoutOurs(std::string_view path,
                                                            TextRemover remover,
                                                            const OurSettings& ours) {
    auto backups = backupsOf(path);
    if (!backups) return backups.error();
    const auto clean = newestWithoutOurs(*backups, remover, ours);
    if (!clean) return std::optional<StoredBackup>();
    return std::optional<StoredBackup>(std::move((*backups)[*clean]));
}

Result<std::vector<BackupInfo>> backupAgentFiles(const Agent& agent) {
    return backupAgentFiles(agent, platform::localTimeNow);
}

Result<std::vector<BackupInfo>> backupAgentFiles(const Agent& agent, const LocalClock& clock) {
    return backupFiles(agent, agentFiles(agent), knownOurSettings(), clock);
}

Result<std::vector<BackupInfo>> backupFiles(const Agent& agent,
                                            const std::vector<std::string>& paths,
                                            const OurSettings& ours, const LocalClock& clock) {
    // The two Codex records share their files: their actions must not interleave.
    FileLock lock(paths);
    std::vector<BackupInfo> made;
    for (const std::string& path : paths) {
        auto content = platform::readFile(path);
        if (!content) {
            if (platform::isNotFound(content.error())) continue;
            return content.error();
        }
        auto names = namesBeside(path);
        if (!names) {
            platform::wipe(*content);
            return names.error();
        }
        const std::string backup =
            backupFileName(path, clock(), nextBackupSequence(fileNameOf(path), *names));
        const Status written = platform::writeFile(backup, *content);
        platform::wipe(*content);
        if (!written) return written.error();
        made.push_back({agent.ID, path, backup, std::chrono::system_clock::now()});
        // A backup too many is only a copy too many: the new one is made all the same.
        (void)pruneBackups(path, removerFor(agent, path), ours);
    }
    return made;
}

Status markAbsentFile(std::string_view path, const LocalTimestamp& at) {
    auto names = namesBeside(path);
    if (!names) return names.status();
    return platform::writeFile(
        absentMarkerName(path, at, nextBackupSequence(fileNameOf(path), *names)), {});
}

Status pruneBackups(std::string_view path, TextRemover remover, const OurSettings& ours) {
    auto backups = backupsOf(path);
    if (!backups) return backups.status();
    const size_t count = backups->size();
    if (count <= kNewestBackupsKept + 1) return {};
    const size_t firstNewest = count - kNewestBackupsKept;
    std::vector<bool> kept(count, false);
    kept[0] = true;
    for (size_t i = firstNewest; i < count; ++i) kept[i] = true;
    // The newest state without ours is what disconnect goes back to.
    if (const auto clean = newestWithoutOurs(*backups, remover, ours)) kept[*clean] = true;
    Status done;
    for (size_t i = 0; i < count; ++i) {
        const StoredBackup& backup = (*backups)[i];
        if (kept[i] || !backup.at) continue;
        if (Status s = platform::deleteFile(backup.path);
            !s && !platform::isNotFound(s.error()) && done)
            done = s;
    }
    return done;
}

Result<std::vector<StoredBackup>> backupsOf(std::string_view path) {
    auto names = namesBeside(path);
    if (!names) return names.error();
    const std::string_view folder = folderOf(path);
    const std::string_view file = fileNameOf(path);
    std::vector<StoredBackup> backups;
    for (const std::string& name : backupsOldestFirst(file, *names))
        backups.push_back({std::string(folder) + "\\" + name, isAbsentMarkerName(name),
                           backupTimestamp(file, name)});
    return backups;
}

Result<std::optional<OldestBackup>> oldestBackupOf(std::string_view path) {
    auto backups = backupsOf(path);
    if (!backups) return backups.error();
    if (backups->empty()) return std::optional<OldestBackup>();
    return std::optional<OldestBackup>(std::move(backups->front()));
}

Status restoreAgentFiles(const Agent& agent) {
    const std::vector<std::string> paths = agentFiles(agent);
    FileLock lock(paths);
    int restored = 0;
    for (const std::string& path : paths) {
        auto names = platform::listFileNames(folderOf(path));
        if (!names) {
            if (platform::isNotFound(names.error())) continue;
            return names.error();
        }
        const std::string newest = newestBackupName(fileNameOf(path), *names);
        if (newest.empty()) continue;
        const std::string backup = std::string(folderOf(path)) + "\\" + newest;
        auto content = platform::readFile(backup);
        if (!content) return content.error();
        const Status written = replaceWholeFile(path, *content);
        platform::wipe(*content);
        if (!written) return written;
        ++restored;
    }
    if (restored == 0) return Error{"резервная копия для этого приложения не найдена"};
    return {};
}

}  // namespace tovi::agents
