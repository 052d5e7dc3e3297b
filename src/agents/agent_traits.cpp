#include "agents/agent_traits.h"

#include <string_view>

#include "agents/config_paths.h"
#include "agents/written_files.h"
#include "core/base/product_facts.h"
#include "core/base/text.h"
#include "platform/environment.h"

namespace tovi::agents {

namespace {

struct TraitsRow {
    std::string_view id;
    AgentTraits traits;
};

constexpr TraitsRow kTraits[] = {
    {"claude-desktop", {.claudeDesktopLibrary = true}},
    {"grok", {.scriptInstall = true}},
    {"hermes", {.homeMoves = true}},
};

}  // namespace

const AgentTraits& agentTraits(const Agent& agent) {
    static constexpr AgentTraits kPlain{};
    for (const TraitsRow& row : kTraits)
        if (row.id == agent.ID) return row.traits;
    return kPlain;
}

std::string claudeDesktopLibraryFolder() {
    return cleanWindowsPath(platform::getEnv("LOCALAPPDATA") + "\\" +
                            std::string(kClaudeDesktopLibraryFolder));
}

namespace {

bool listedIn(const std::vector<std::string>& files, const std::string& file) {
    for (const std::string& known : files)
        if (unicodeLower(known) == unicodeLower(file)) return true;
    return false;
}

}  // namespace

std::vector<std::string> agentFiles(const Agent& agent) {
    std::vector<std::string> files = resolvedConfigPaths(agent);
    if (agentTraits(agent).claudeDesktopLibrary) {
        const std::string folder = claudeDesktopLibraryFolder();
        for (std::string_view name : {kClaudeDesktopProfileFile, kClaudeDesktopLibraryMetaFile}) {
            const std::string file = joinPath(folder, name);
            if (!isUsableConfigPath(file)) continue;
            if (!listedIn(files, file)) files.push_back(file);
        }
    }
    return files;
}

std::vector<std::string> wayBackFiles(const Agent& agent) {
    std::vector<std::string> files = agentFiles(agent);
    for (const std::string& pathTemplate : agent.ConfigPaths) {
        const std::string file = expandConfigPath(pathTemplate);
        if (isUsableConfigPath(file) && !listedIn(files, file)) files.push_back(file);
    }
    if (agentTraits(agent).homeMoves) {
        for (const std::string& file : rememberedFiles(agent.ID))
            if (isUsableConfigPath(file) && !listedIn(files, file)) files.push_back(file);
    }
    return files;
}

}  // namespace tovi::agents
