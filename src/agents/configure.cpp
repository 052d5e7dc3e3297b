#include "agents/configure.h"

#include <string>
#include <vector>

#include "agents/agent_traits.h"
#include "agents/backup.h"
#include "agents/config_paths.h"
#include "agents/config_writers.h"
#include "agents/file_lock.h"
#include "agents/json_merge.h"
#include "core/agent_json_values.h"
#include "core/personal_key.h"
#include "core/product_facts.h"
#include "core/text.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/user_environment.h"

namespace tovi::agents {

namespace {

// The text from the last full stop, unless a separator follows it.
std::string_view extensionOf(std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find_first_of("\\/", dot) != std::string_view::npos)
        return {};
    return path.substr(dot);
}

bool isYamlPath(std::string_view path) {
    const std::string ext = asciiLower(extensionOf(path));
    return ext == ".yml" || ext == ".yaml";
}

// Each writer gets the agent's resolved paths (never empty), the key and the root.
using Writer = Status (*)(const std::vector<std::string>& paths, std::string_view key,
                          std::string_view root);

Status configureClaude(const std::vector<std::string>& paths, std::string_view key,
                       std::string_view root) {
    return mergeClaudeSettings(existingOrFirst(paths), root, key);
}

Status configureHermes(const std::vector<std::string>& paths, std::string_view key,
                       std::string_view root) {
    return writeHermesConfig(paths[0], root, key);
}

Status configureGrok(const std::vector<std::string>& paths, std::string_view key,
                     std::string_view root) {
    return writeGrokConfig(paths[0], root, key);
}

Status configureCodex(const std::vector<std::string>& paths, std::string_view key,
                      std::string_view root) {
    if (Status s = writeCodexConfig(paths[0], root); !s) return s;
    if (paths.size() >= 2) {
        if (Status s = writeCodexAuth(paths[1], key); !s) return s;
    }
    if (Status s = platform::setUserEnv(kKeyVariable, key); !s) return s;
    // Codex stops when the variable named by env_key is missing, and a Codex started
    // from the Client inherits the Client's environment, which the registry write
    // above does not reach.
    return platform::setEnv(kKeyVariable, key);
}

Status configureClaudeDesktop(const std::vector<std::string>& paths, std::string_view key,
                              std::string_view root) {
    const std::string profileSuffix = unicodeLower(kClaudeDesktopProfileFile);
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string lower = unicodeLower(paths[i]);
        if (lower.size() >= profileSuffix.size() &&
            lower.compare(lower.size() - profileSuffix.size(), profileSuffix.size(), profileSuffix) == 0)
            continue;
        // The first file is created when missing; a later one only updated.
        if (i > 0 && !platform::pathExists(paths[i])) continue;
        if (Status s = mergeJSON(paths[i], claudeDesktopModeValues()); !s) return s;
    }
    const std::string folder = claudeDesktopLibraryFolder();
    if (!isUsableConfigPath(folder)) return Error{kNoConfigPathText};
    return writeProfile(folder, root, key);
}

Status configureOpenClaw(const std::vector<std::string>& paths, std::string_view key,
                         std::string_view root) {
    const std::string chosen = existingOrFirst(paths);
    if (!isYamlPath(chosen)) return writeOpenClawJSON(chosen, root, key);
    // Current OpenClaw reads only openclaw.json: with config.yml alone a connect
    // would change nothing it reads. The JSON file is written beside it, and the
    // YAML file kept in step for a version that still reads it.
    for (const std::string& path : paths) {
        if (isYamlPath(path)) continue;
        if (Status s = writeOpenClawJSON(path, root, key); !s) return s;
        break;
    }
    return writeOpenClawYAML(chosen, root, key);
}

struct WriterRow {
    std::string_view id;
    Writer write;
};

constexpr WriterRow kWriters[] = {
    {"claude", configureClaude},
    {"claude-desktop", configureClaudeDesktop},
    {"codex-cli", configureCodex},
    {"codex-desktop", configureCodex},
    {"grok", configureGrok},
    {"openclaw", configureOpenClaw},
    {"hermes", configureHermes},
};

Writer writerFor(std::string_view id) {
    for (const WriterRow& row : kWriters)
        if (row.id == id) return row.write;
    return nullptr;
}

}  // namespace

Status configureAgent(std::string_view agentID, std::string_view key, std::string_view gatewayRoot) {
    if (Status s = validatePersonalKey(key); !s) return s;
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return Error{kUnknownAgentText};

    const std::vector<std::string> paths = resolvedConfigPaths(*agent);
    FileLock lock(agentFiles(*agent));
    if (auto backup = backupAgentFiles(*agent); !backup) return backup.error();
    if (paths.empty()) return Error{kNoConfigPathText};
    const Writer write = writerFor(agent->ID);
    if (!write) return Error{kNoWriterText};
    return write(paths, key, gatewayRoot);
}

}  // namespace tovi::agents
