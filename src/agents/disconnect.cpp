#include "agents/disconnect.h"

#include <optional>

#include "agents/agent_traits.h"
#include "agents/backup.h"
#include "agents/config_files.h"
#include "agents/configure.h"
#include "agents/file_lock.h"
#include "agents/key_variable.h"
#include "agents/our_settings_in_files.h"
#include "core/base/product_facts.h"
#include "core/config/agent_configured.h"
#include "core/config/original_file.h"
#include "core/programs/agent_catalogue.h"
#include "core/programs/windows_path.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/local_clock.h"
#include "platform/secret.h"
#include "platform/user_environment.h"

namespace tovi::agents {

namespace {

constexpr char kNoOriginalText[] = "исходные настройки не найдены";

// A file left as it was, and why.
Error fileLeft(std::string_view path, const Error& reason) {
    return Error{std::string(fileNameOf(path)) + " не изменён: " + reason.text, reason.code};
}

// Several files' problems in one message; the first one's code.
Status joined(const std::vector<Error>& problems) {
    if (problems.empty()) return {};
    Error all = problems.front();
    for (size_t i = 1; i < problems.size(); ++i) all.text += "; " + problems[i].text;
    return all;
}

// The file's state before the latest connect: its newest backup that holds none
// of our settings. Where no backup can be judged so (a remover that cannot tell),
// the oldest one, as the best guess left.
Result<OriginalFile> originalOf(const FileRemoval& removal, const OurSettings& ours) {
    auto clean = newestBackupWithoutOurs(removal.path, removal.remove, ours);
    if (!clean) return clean.error();
    std::optional<StoredBackup> chosen = std::move(*clean);
    if (!chosen) {
        auto oldest = oldestBackupOf(removal.path);
        if (!oldest) return oldest.error();
        chosen = std::move(*oldest);
    }
    if (!chosen) return OriginalFile::unknown();
    if (chosen->absent) return OriginalFile::absent();
    auto bytes = platform::readFile(chosen->path);
    if (!bytes) return bytes.error();
    return OriginalFile::present(std::move(*bytes));
}

// One file through its writer's inverse: written when anything changed, deleted
// when the remover says so, left alone when it does not exist or holds nothing of
// ours (a remover given an original may otherwise bring back values the user has
// since dropped). The file is backed up before it is changed.
Status disconnectFile(const Agent& agent, const FileRemoval& removal, const OurSettings& ours) {
    const std::string& path = removal.path;
    auto current = platform::readFile(path);
    if (!current) {
        if (platform::isNotFound(current.error())) return {};
        return fileLeft(path, current.error());
    }
    if (holdsNoneOfOurs(removal.remove, *current, ours).value_or(false)) {
        platform::wipe(*current);
        return {};
    }
    if (auto backup = backupFiles(agent, {path}, ours, platform::localTimeNow); !backup) {
        platform::wipe(*current);
        return fileLeft(path, backup.error());
    }
    auto original = originalOf(removal, ours);
    if (!original) {
        platform::wipe(*current);
        return fileLeft(path, original.error());
    }
    auto left = removal.remove(*current, *original, ours);
    platform::wipe(original->text);
    Status done;
    if (!left) {
        done = refusalOf(path, left.error());
    } else if (left->remove) {
        if (Status s = platform::deleteFile(path); !s && !platform::isNotFound(s.error()))
            done = fileLeft(path, s.error());
    } else if (left->text != *current) {
        if (Status s = replaceWholeFile(path, left->text); !s) done = fileLeft(path, s.error());
    }
    platform::wipe(*current);
    if (left) platform::wipe(left->text);
    return done;
}

// A file that has a state to go back to: its oldest backup, or an absence record
// while the file exists (a missing file is already as it was).
struct OriginalState {
    std::string file;
    OldestBackup oldest;
};

Result<std::vector<OriginalState>> originalStates(const Agent& agent) {
    std::vector<OriginalState> states;
    for (const std::string& file : wayBackFiles(agent)) {
        auto oldest = oldestBackupOf(file);
        if (!oldest) return oldest.error();
        if (!*oldest) continue;
        if ((*oldest)->absent && !platform::pathExists(file)) continue;
        states.push_back({file, std::move(**oldest)});
    }
    if (states.empty()) return Error{kNoOriginalText};
    return states;
}

}  // namespace

Status disconnectAgent(std::string_view agentID, const OurSettings& given) {
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return Error{kUnknownAgentText};
    const OurSettings ours = withKeyVariable(given);
    FileLock lock(wayBackFiles(*agent));
    auto removals = fileRemovals(*agent);
    if (!removals) return removals.error();
    std::vector<Error> problems;
    for (const FileRemoval& removal : *removals)
        if (Status s = disconnectFile(*agent, removal, ours); !s) problems.push_back(s.error());
    if (Status s = forgetKeyVariableWhenUnused(); !s) problems.push_back(s.error());
    return joined(problems);
}

Result<OriginalSettings> originalSettings(std::string_view agentID) {
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return Error{kUnknownAgentText};
    // No file lock: the question needs only the backups' names, and the restore reads
    // the state again under the lock.
    auto states = originalStates(*agent);
    if (!states) return states.error();
    OriginalSettings settings;
    std::optional<std::chrono::system_clock::time_point> oldest;
    for (const OriginalState& state : *states) {
        settings.files.push_back(state.file);
        if (state.oldest.absent) settings.createdFiles.push_back(state.file);
        if (!state.oldest.at) continue;
        const auto at = platform::instantOf(*state.oldest.at);
        if (at && (!oldest || *at < *oldest)) oldest = at;
    }
    if (oldest) settings.savedAt = *oldest;
    return settings;
}

Status restoreOriginalSettings(std::string_view agentID) {
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return Error{kUnknownAgentText};
    FileLock lock(wayBackFiles(*agent));
    auto states = originalStates(*agent);
    if (!states) return states.error();
    // The current files become the newest backups, so a restore brings them back.
    std::vector<std::string> files;
    for (const OriginalState& state : *states) files.push_back(state.file);
    if (auto backup = backupFiles(*agent, files, knownOurSettings(), platform::localTimeNow);
        !backup)
        return backup.error();
    std::vector<Error> problems;
    for (const OriginalState& state : *states) {
        if (state.oldest.absent) {
            if (Status s = platform::deleteFile(state.file); !s && !platform::isNotFound(s.error()))
                problems.push_back(fileLeft(state.file, s.error()));
            continue;
        }
        auto bytes = platform::readFile(state.oldest.path);
        if (!bytes) {
            problems.push_back(fileLeft(state.file, bytes.error()));
            continue;
        }
        if (Status s = replaceWholeFile(state.file, *bytes); !s)
            problems.push_back(fileLeft(state.file, s.error()));
        platform::wipe(*bytes);
    }
    // Files without the connect's settings no longer need the key's variable, which
    // every agent started later would otherwise inherit in the clear.
    if (Status s = forgetKeyVariableWhenUnused(); !s) problems.push_back(s.error());
    return joined(problems);
}

}  // namespace tovi::agents
