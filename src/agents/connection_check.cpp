#include "agents/connection_check.h"

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "agents/agent_traits.h"
#include "agents/config_paths.h"
#include "build_settings.h"
#include "core/agent_catalogue.h"
#include "core/agent_endpoint.h"
#include "core/key_status.h"
#include "core/product_facts.h"
#include "core/text.h"
#include "core/windows_path.h"
#include "platform/files.h"
#include "platform/http_client.h"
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

// The endpoint the agent's files give; the file that cannot be read is named.
AgentEndpoint readEndpoint(const Agent& agent) {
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
    } else if (id == "codex-cli" || id == "codex-desktop") {
        ReadFile auth;
        if (paths.size() >= 2) auth = readText(paths[1]);
        if (auth.failed) return unreadable(paths[1]);
        out = codexEndpoint(view(file), view(auth), userVariables);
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

ConnectionReport failed(std::string detail) {
    ConnectionReport out;
    out.outcome = ConnectionOutcome::failed;
    out.detail = std::move(detail);
    return out;
}

}  // namespace

Result<ConnectionReport> checkAgentConnection(std::string_view agentID,
                                              std::string_view connectedKey,
                                              std::string_view gatewayRoot) {
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return Error{kUnknownAgentText};

    const AgentEndpoint endpoint = readEndpoint(*agent);
    if (std::optional<ConnectionReport> early =
            checkBeforeRequest(endpoint, connectedKey, gatewayRoot))
        return *early;

    const ModelsRequest models = modelsRequest(endpoint);
    platform::HttpGetRequest request;
    request.url = models.url;
    for (const ModelsRequest::Header& h : models.headers)
        request.headers.push_back({h.name, h.value, h.credential});
    request.headers.push_back({"User-Agent", std::string("tovi.hub/") + settings::kClientVersion});
    request.timeout = std::chrono::seconds(kConnectionCheckSeconds);
    request.maxBodyBytes = kMaxStatusReplyBytes;

    const auto started = std::chrono::steady_clock::now();
    const platform::HttpResponse response = platform::httpGet(request);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);

    switch (response.outcome) {
        case platform::HttpOutcome::badAddress:
            return failed(trimSpace(response.error.text));
        case platform::HttpOutcome::noResponse:
            if (response.error.code == ERROR_WINHTTP_TIMEOUT) {
                ConnectionReport out;
                out.outcome = ConnectionOutcome::noAnswer;
                out.detail = trimSpace(response.error.text);
                return out;
            }
            return failed(std::string(kNoConnectionText));
        case platform::HttpOutcome::bodyUnreadable:
            return failed(std::string(kBodyUnreadableText));
        case platform::HttpOutcome::reply:
            break;
    }
    return reportFromReply(response.status, response.body, took.count());
}

}  // namespace tovi::agents
