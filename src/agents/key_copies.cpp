#include "agents/key_copies.h"

#include <algorithm>
#include <string_view>

#include "agents/agent_traits.h"
#include "core/base/text.h"
#include "core/config/backup_names.h"
#include "core/programs/agent_catalogue.h"
#include "core/programs/windows_path.h"
#include "platform/files.h"
#include "platform/folder_entries.h"

namespace tovi::agents {
namespace {

// Every agent file once: the two Codex records share theirs, and Windows names
// one file in any letter case.
std::vector<std::string> everyAgentFile() {
    std::vector<std::string> files, seen;
    for (const Agent& agent : allAgents()) {
        for (std::string& file : agentFiles(agent)) {
            std::string folded = unicodeLower(file);
            if (std::find(seen.begin(), seen.end(), folded) != seen.end()) continue;
            seen.push_back(std::move(folded));
            files.push_back(std::move(file));
        }
    }
    return files;
}

bool holdsAKey(std::string_view bytes, const std::vector<std::string>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
        return !key.empty() && bytes.find(key) != std::string_view::npos;
    });
}

Error backupLeft(std::string_view path, const Error& reason) {
    return Error{"резервная копия " + std::string(fileNameOf(path)) + " не удалена: " + reason.text,
                 reason.code};
}

}  // namespace

Result<std::vector<std::string>> deleteBackupsHoldingKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> deleted;
    if (std::none_of(keys.begin(), keys.end(), [](const std::string& k) { return !k.empty(); }))
        return deleted;
    std::vector<Error> problems;
    for (const std::string& file : everyAgentFile()) {
        const std::string_view folder = folderOf(file);
        auto names = platform::listFileNames(folder);
        if (!names) {
            if (!platform::isNotFound(names.error())) problems.push_back(names.error());
            continue;
        }
        for (const std::string& name : *names) {
            if (!isBackupNameOf(fileNameOf(file), name) || isAbsentMarkerName(name)) continue;
            const std::string backup = joinPath(folder, name);
            auto bytes = platform::readFile(backup);
            if (!bytes) {
                problems.push_back(backupLeft(backup, bytes.error()));
                continue;
            }
            if (!holdsAKey(*bytes, keys)) continue;
            if (Status s = platform::deleteFile(backup); !s) {
                problems.push_back(backupLeft(backup, s.error()));
                continue;
            }
            deleted.push_back(backup);
        }
    }
    if (problems.empty()) return deleted;
    Error all = problems.front();
    for (size_t i = 1; i < problems.size(); ++i) all.text += "; " + problems[i].text;
    return all;
}

}  // namespace tovi::agents
