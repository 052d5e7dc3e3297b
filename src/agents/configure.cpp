#include "agents/configure.h"

#include <string>
#include <vector>

#include "agents/agent_traits.h"
#include "agents/backup.h"
#include "agents/config_paths.h"
#include "agents/config_writers.h"
#include "agents/file_lock.h"
#include "agents/json_merge.h"
#include "agents/key_variable.h"
#include "agents/our_settings_in_files.h"
#include "agents/written_files.h"
#include "core/account/personal_key.h"
#include "core/base/product_facts.h"
#include "core/base/text.h"
#include "core/config/agent_json_values.h"
#include "core/config/json_remove.h"
#include "core/config/toml_remove.h"
#include "core/config/yaml_remove.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/local_clock.h"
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

// The catalogue may list the gateway profile among Claude Desktop's paths; only
// the profile's own writer touches it.
bool isClaudeDesktopProfile(std::string_view path) {
    const std::string profileSuffix = unicodeLower(kClaudeDesktopProfileFile);
    const std::string lower = unicodeLower(path);
    return lower.size() >= profileSuffix.size() &&
           lower.compare(lower.size() - profileSuffix.size(), profileSuffix.size(), profileSuffix) == 0;
}

Status configureClaudeDesktop(const std::vector<std::string>& paths, std::string_view key,
                              std::string_view root) {
    for (size_t i = 0; i < paths.size(); ++i) {
        if (isClaudeDesktopProfile(paths[i])) continue;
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

// Each writer's inverse picks the files the writer writes (from the same resolved
// paths) and the remover of each.
using Removals = Result<std::vector<FileRemoval>> (*)(const std::vector<std::string>& paths);

Result<std::vector<FileRemoval>> claudeRemovals(const std::vector<std::string>& paths) {
    return std::vector<FileRemoval>{{existingOrFirst(paths), removeClaudeSettings}};
}

Result<std::vector<FileRemoval>> hermesRemovals(const std::vector<std::string>& paths) {
    // Each of Hermes's homes: the one it reads now may not be the one a connect
    // wrote (a home folder made since, another HERMES_HOME). A file that holds
    // nothing of ours is left alone.
    std::vector<FileRemoval> removals{{paths[0], removeHermesConfig}};
    if (const std::optional<Agent> hermes = agentByID("hermes")) {
        for (const std::string& file : wayBackFiles(*hermes))
            if (unicodeLower(file) != unicodeLower(paths[0]))
                removals.push_back({file, removeHermesConfig});
    }
    return removals;
}

Result<std::vector<FileRemoval>> grokRemovals(const std::vector<std::string>& paths) {
    return std::vector<FileRemoval>{{paths[0], removeGrokConfig}};
}

Result<std::vector<FileRemoval>> codexRemovals(const std::vector<std::string>& paths) {
    std::vector<FileRemoval> removals{{paths[0], removeCodexConfig}};
    if (paths.size() >= 2) removals.push_back({paths[1], removeCodexAuth});
    return removals;
}

Result<std::vector<FileRemoval>> claudeDesktopRemovals(const std::vector<std::string>& paths) {
    std::vector<FileRemoval> removals;
    for (const std::string& path : paths)
        if (!isClaudeDesktopProfile(path)) removals.push_back({path, removeClaudeDesktopMode});
    const std::string folder = claudeDesktopLibraryFolder();
    if (!isUsableConfigPath(folder)) return Error{kNoConfigPathText};
    removals.push_back({joinPath(folder, kClaudeDesktopProfileFile), removeClaudeDesktopProfile});
    removals.push_back({joinPath(folder, kClaudeDesktopLibraryMetaFile), removeClaudeDesktopLibraryMeta});
    return removals;
}

Result<std::vector<FileRemoval>> openClawRemovals(const std::vector<std::string>& paths) {
    // Which file connect chose depends on which existed at the time (a config.yml
    // alone gets openclaw.json written beside it), so each file gets the inverse of
    // its own format's writer.
    std::vector<FileRemoval> removals;
    for (const std::string& path : paths)
        removals.push_back({path, isYamlPath(path) ? removeOpenClawYAML : removeOpenClawJSON});
    return removals;
}

struct WriterRow {
    std::string_view id;
    Writer write;
    Removals removals;
};

constexpr WriterRow kWriters[] = {
    {"claude", configureClaude, claudeRemovals},
    {"claude-desktop", configureClaudeDesktop, claudeDesktopRemovals},
    {"codex-cli", configureCodex, codexRemovals},
    {"codex-desktop", configureCodex, codexRemovals},
    {"grok", configureGrok, grokRemovals},
    {"openclaw", configureOpenClaw, openClawRemovals},
    {"hermes", configureHermes, hermesRemovals},
};

const WriterRow* writerRowFor(std::string_view id) {
    for (const WriterRow& row : kWriters)
        if (row.id == id) return &row;
    return nullptr;
}

// The files that are missing now, before the connect may create them.
std::vector<std::string> missingFiles(const std::vector<std::string>& files) {
    std::vector<std::string> missing;
    for (const std::string& file : files)
        if (!platform::pathExists(file)) missing.push_back(file);
    return missing;
}

}  // namespace

Status configureAgent(std::string_view agentID, std::string_view key, std::string_view gatewayRoot) {
    if (Status s = validatePersonalKey(key); !s) return s;
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return Error{kUnknownAgentText};

    const std::vector<std::string> paths = resolvedConfigPaths(*agent);
    const std::vector<std::string> files = agentFiles(*agent);
    FileLock lock(files);
    const std::vector<std::string> missing = missingFiles(files);
    const LocalTimestamp beforeWrite = platform::localTimeNow();
    const OurSettings ours = withKeyVariable({{std::string(gatewayRoot)}, {std::string(key)}});
    if (auto backup = backupFiles(*agent, files, ours, platform::localTimeNow); !backup)
        return backup.error();
    if (paths.empty()) return Error{kNoConfigPathText};
    const WriterRow* row = writerRowFor(agent->ID);
    if (!row) return Error{kNoWriterText};
    Status written;
    {
        // The files name the key's variable and Codex's writer sets it: no other
        // worker may decide in between that no file names it and delete it.
        const auto keyLock = lockKeyVariable();
        written = row->write(paths, key, gatewayRoot);
    }
    // Where the agent's file is can change before the way back: it must find this one.
    if (agentTraits(*agent).homeMoves) {
        std::vector<std::string> present;
        for (const std::string& file : files)
            if (platform::pathExists(file)) present.push_back(file);
        (void)rememberWrittenFiles(agent->ID, present);
    }
    // The files this connect created did not exist before this write; that state
    // takes its place among the file's backups. Without the record the state counts
    // as unknown, so a failure here does not fail the connect.
    for (const std::string& file : missing) {
        if (!platform::pathExists(file)) continue;
        (void)markAbsentFile(file, beforeWrite);
        (void)pruneBackups(file, removerFor(*agent, file), ours);
    }
    return written;
}

Result<std::vector<FileRemoval>> fileRemovals(const Agent& agent) {
    const std::vector<std::string> paths = resolvedConfigPaths(agent);
    if (paths.empty()) return Error{kNoConfigPathText};
    const WriterRow* row = writerRowFor(agent.ID);
    if (!row) return Error{kNoWriterText};
    return row->removals(paths);
}

}  // namespace tovi::agents
