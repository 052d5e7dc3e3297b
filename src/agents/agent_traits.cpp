#include "agents/agent_traits.h"

#include <string_view>

#include "agents/config_paths.h"
#include "core/product_facts.h"
#include "core/text.h"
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

std::vector<std::string> agentFiles(const Agent& agent) {
    std::vector<std::string> files = resolvedConfigPaths(agent);
    if (agentTraits(agent).claudeDesktopLibrary) {
        const std::string folder = claudeDesktopLibraryFolder();
        for (std::string_view name : {kClaudeDesktopProfileFile, kClaudeDesktopLibraryMetaFile}) {
            const std::string file = joinPath(folder, name);
            if (!isUsableConfigPath(file)) continue;
            bool listed = false;
            for (const std::string& known : files)
                listed = listed || unicodeLower(known) == unicodeLower(file);
            if (!listed) files.push_back(file);
        }
    }
    return files;
}

}  // namespace tovi::agents
