#include "agents/disconnect.h"

#include <optional>

#include "agents/agent_traits.h"
#include "agents/backup.h"
#include "agents/config_files.h"
#include "agents/configure.h"
#include "agents/file_lock.h"
#include "core/agent_catalogue.h"
#include "core/agent_configured.h"
#include "core/original_file.h"
#include "core/product_facts.h"
#include "core/windows_path.h"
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

Result<OriginalFile> originalOf(std::string_view path) {
    auto oldest = oldestBackupOf(path);
    if (!oldest) return oldest.error();
    if (!*oldest) return OriginalFile::unknown();
    if ((*oldest)->absent) return OriginalFile::absent();
    auto bytes = platform::readFile((*oldest)->path);
    if (!bytes) return bytes.error();
    return OriginalFile::present(std::move(*bytes));
}

// One file through its writer's inverse: written when anything changed, deleted
// when the remover says so, left alone when it does not exist.
Status disconnectFile(const FileRemoval& removal, const OurSettings& ours) {
    const std::string& path = removal.path;
    auto current = platform::readFile(path);
    if (!current) {
        if (platform::isNotFound(current.error())) return {};
        return fileLeft(path, current.error());
    }
    auto original = originalOf(path);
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

// Whether any file of any agent still names the key's variable. A file that
// cannot be read counts as naming it: the variable is only dropped when that is sure.
bool keyVariableInUse() {
    for (const Agent& agent : allAgents()) {
        for (const std::string& file : agentFiles(agent)) {
            auto text = platform::readFile(file);
            if (!text) {
                if (platform::isNotFound(text.error())) continue;
                return true;
            }
            const bool named = mentionsGateway(*text, {});
            platform::wipe(*text);
            if (named) return true;
        }
    }
    return false;
}

Status forgetKeyVariableWhenUnused() {
    if (keyVariableInUse()) return {};
    if (Status s = platform::deleteUserEnv(kKeyVariable); !s) return s;
    return platform::unsetEnv(kKeyVariable);
}

// A file that has a state to go back to: its oldest backup, or an absence record
// while the file exists (a missing file is already as it was).
struct OriginalState {
    std::string file;
    OldestBackup oldest;
};

Result<std::vector<OriginalState>> originalStates(const Agent& agent) {
    std::vector<OriginalState> states;
    for (const std::string& file : agentFiles(agent)) {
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

Status disconnectAgent(std::string_view agentID, const OurSettings& ours) {
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return Error{kUnknownAgentText};
    FileLock lock(agentFiles(*agent));
    if (auto backup = backupAgentFiles(*agent); !backup) return backup.error();
    auto removals = fileRemovals(*agent);
    if (!removals) return removals.error();
    std::vector<Error> problems;
    for (const FileRemoval& removal : *removals)
        if (Status s = disconnectFile(removal, ours); !s) problems.push_back(s.error());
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
    FileLock lock(agentFiles(*agent));
    auto states = originalStates(*agent);
    if (!states) return states.error();
    // The current files become the newest backups, so a restore brings them back.
    if (auto backup = backupAgentFiles(*agent); !backup) return backup.error();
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
    return joined(problems);
}

}  // namespace tovi::agents
