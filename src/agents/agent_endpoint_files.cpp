#include "agents/agent_endpoint_files.h"

#include <optional>
#include <string>
#include <vector>

#include "agents/agent_traits.h"
#include "agents/config_paths.h"
#include "core/base/product_facts.h"
#include "core/base/text.h"
#include "core/programs/windows_path.h"
#include "platform/files.h"
#include "platform/user_environment.h"

namespace tovi::agents {

namespace {

// A file's text, or nothing when it does not exist; a file that exists but cannot
// be read is reported by name.
struct ReadFile {
    std::optional<std::string> text;
    bool failed = false;
};

ReadFile readText(const std::string& path) {
    if (path.empty()) return {};
    Result<std::string> text = platform::readFile(path);
    if (text) return {std::move(*text), false};
    return {std::nullopt, !platform::isNotFound(text.error())};
}

FileText view(const ReadFile& file) {
    return file.text ? FileText(*file.text) : std::nullopt;
}

AgentEndpoint unreadable(const std::string& path) {
    AgentEndpoint out;
    out.fault = EndpointFault::unreadable;
    out.detail = std::string(fileNameOf(path));
    return out;
}

bool isYamlPath(std::string_view path) {
    return endsWithIgnoringAsciiCase(path, ".yml") || endsWithIgnoringAsciiCase(path, ".yaml");
}

bool isCodex(const Agent& agent) { return agent.ID == "codex-cli" || agent.ID == "codex-desktop"; }

// The endpoint the agent's files give; the file that cannot be read is named.
// Codex's auth.json, read on the way, is handed out through codexAuth.
AgentEndpoint endpointOf(const Agent& agent, ReadFile* codexAuth) {
    const std::vector<std::string> paths = resolvedConfigPaths(agent);
    if (paths.empty()) {
        AgentEndpoint out;
        out.fault = EndpointFault::notConnected;
        return out;
    }
    const VariableLookup userVariables = [](std::string_view name) {
        return platform::userEnv(name);
    };
    const std::string& id = agent.ID;
    std::string main = id == "claude" || id == "openclaw" ? existingOrFirst(paths) : paths[0];
    if (id == "claude-desktop") {
        // The deployment file Claude Desktop reads: the first that exists.
        std::vector<std::string> configs;
        for (const std::string& p : paths)
            if (!endsWithIgnoringAsciiCase(p, kClaudeDesktopProfileFile)) configs.push_back(p);
        main = existingOrFirst(configs);
    }
    const ReadFile file = readText(main);
    if (file.failed) return unreadable(main);

    AgentEndpoint out;
    if (id == "claude") {
        out = claudeCodeEndpoint(view(file));
    } else if (id == "claude-desktop") {
        const std::string folder = claudeDesktopLibraryFolder();
        const ReadFile meta = readText(joinPath(folder, kClaudeDesktopLibraryMetaFile));
        const std::string profilePath =
            joinPath(folder, claudeDesktopAppliedProfileFile(view(meta))
                                 .value_or(std::string(kClaudeDesktopProfileFile)));
        const ReadFile profile = readText(profilePath);
        if (profile.failed) return unreadable(profilePath);
        out = claudeDesktopEndpoint(view(file), view(profile));
        if (out.fault == EndpointFault::unreadable && out.detail.empty())
            out.detail = fileNameOf(profilePath);
    } else if (isCodex(agent)) {
        ReadFile auth;
        if (paths.size() >= 2) auth = readText(paths[1]);
        if (auth.failed) return unreadable(paths[1]);
        out = codexEndpoint(view(file), view(auth), userVariables);
        if (codexAuth) *codexAuth = std::move(auth);
    } else if (id == "grok") {
        out = grokEndpoint(view(file), userVariables);
    } else if (id == "openclaw") {
        out = isYamlPath(main) ? openClawYAMLEndpoint(view(file), userVariables)
                               : openClawJSONEndpoint(view(file));
    } else if (id == "hermes") {
        out = hermesEndpoint(view(file), userVariables);
    } else {
        out.fault = EndpointFault::notConnected;
    }
    if (out.fault == EndpointFault::unreadable && out.detail.empty()) out.detail = fileNameOf(main);
    return out;
}

}  // namespace

AgentEndpoint readAgentEndpoint(const Agent& agent) { return endpointOf(agent, nullptr); }

HeldKeys readHeldKeys(const Agent& agent, std::span<const std::string> gatewayRoots) {
    ReadFile codexAuth;
    HeldKeys held = heldKeys(endpointOf(agent, &codexAuth), gatewayRoots);
    addCodexAuthKey(held, view(codexAuth));
    return held;
}

}  // namespace tovi::agents
