/*
 * Works out, for each catalogue agent, whether it is installed, which version it runs and whether
 * its configuration points at the gateway. Installation is found first by looking up the agent's
 * command, then, for desktop agents, by Start-menu shortcuts and last by a PowerShell Start apps
 * query; each external command runs through outputOf with its own time limit. Connection is judged
 * from the existing-or-first resolved configuration file. It counts when that text mentions the
 * default or development-override gateway host, or, for Claude Desktop, when its library applies a
 * gateway profile; only then are the held keys read for both roots.
 */
#include "agents/detection.h"

#include <chrono>

#include "agents/agent_endpoint_files.h"
#include "agents/agent_traits.h"
#include "agents/config_paths.h"
#include "build_settings.h"
#include "core/base/text.h"
#include "core/config/agent_configured.h"
#include "core/config/agent_json_values.h"
#include "core/net/server_root.h"
#include "core/programs/desktop_search.h"
#include "core/programs/versions.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folder_entries.h"
#include "platform/process.h"

namespace tovi::agents {
namespace {

using namespace std::chrono_literals;
using platform::CommandContext;
using platform::OutputMode;

// Each version option gets 4 seconds, so commandVersion can spend about 12 seconds over its three
// options.
constexpr auto kVersionTryLimit = 4s;
constexpr auto kLatestLimit = 6s;
constexpr auto kStartAppsLimit = 8s;

// Text up to the first newline, trimmed. With no newline, find returns npos and substr keeps the
// whole text.
std::string firstLine(std::string_view text) { return trimSpace(text.substr(0, text.find('\n'))); }

// The run's output when the command could be prepared, started and exited 0 in time.
std::optional<std::string> outputOf(const std::vector<std::string>& argv,
                                    std::chrono::milliseconds limit, OutputMode mode) {
    // Failing to prepare, a failed start, a non-zero exit or a timeout each give nullopt, which
    // callers treat as not found or unknown.
    Result<platform::PreparedCommand> command =
        platform::commandContext(CommandContext::withTimeout(limit), argv);
    if (!command) return std::nullopt;
    platform::CommandRun run = platform::runCommand(*command, mode);
    if (!run.status) return std::nullopt;
    return std::move(run.output);
}

std::vector<std::string> startMenuRoots() {
    std::vector<std::string> roots;
    // The per-user Start menu comes first, then the all-users one. An unset variable adds no root,
    // so the list may be empty.
    for (const char* variable : {"APPDATA", "PROGRAMDATA"}) {
        const std::string base = platform::getEnv(variable);
        if (!base.empty()) roots.push_back(base + "\\Microsoft\\Windows\\Start Menu\\Programs");
    }
    return roots;
}

}  // namespace

const std::string& gatewayHost() {
    // Computed once, on the first call, from the built-in default root; initialising a
    // function-local static is thread-safe in C++11.
    static const std::string host = addressHostName(settings::kDefaultGatewayRoot);
    return host;
}

namespace {

std::string serverRootInUse() {
    // Read on every call, so changes to these variables in this process affect later checks.
    return chooseServerRoot(platform::getEnv("TOVIHUB_DEV_MODE"), platform::getEnv("TOVIHUB_SERVER_URL"));
}

// The default gateway, or the one a development override puts in use: agents
// connected under an override point at that address.
bool mentionsAnyGateway(std::string_view text) {
    if (mentionsGateway(text, gatewayHost())) return true;
    // An override that resolves to the default host or to an empty host adds nothing to the check.
    const std::string inUse = addressHostName(serverRootInUse());
    return inUse != gatewayHost() && !inUse.empty() && mentionsGateway(text, inUse);
}

// The roots whose agents' keys are ours to compare, as for mentionsAnyGateway.
std::vector<std::string> gatewayRoots() {
    // Both roots are returned even when the override equals the default, so readHeldKeys can
    // receive the same root twice.
    return {std::string(settings::kDefaultGatewayRoot), serverRootInUse()};
}

// Claude Desktop's configuration files carry only the deployment mode; the gateway
// is in the profile that its configuration library records as applied.
bool claudeDesktopUsesGatewayProfile(std::string_view configText) {
    // Without the third-party deployment mode the library folder is never read.
    if (!isThirdPartyDeployment(configText)) return false;
    const std::string folder = claudeDesktopLibraryFolder();
    // Both files must be readable; the meta file must mark the profile as applied, and the profile
    // itself must mention a gateway host.
    const auto meta = platform::readFile(folder + "\\" + std::string(kClaudeDesktopLibraryMetaFile));
    const auto profile = platform::readFile(folder + "\\" + std::string(kClaudeDesktopProfileFile));
    return meta && profile && isClaudeDesktopProfileApplied(*meta) && mentionsAnyGateway(*profile);
}

}  // namespace

AgentState detectOneAgent(const Agent& agent) {
    AgentState state;
    state.Agent = agent;
    // Recorded even for an agent that is not installed, from the same resolution detectConnection
    // uses.
    state.ConfigPath = existingOrFirst(resolvedConfigPaths(agent));
    if (!agent.Command.empty() && platform::findProgram(agent.Command)) {
        state.Installed = true;
        state.Version = commandVersion(agent.Command);
    }
    // The shortcut and app-id searches run only for desktop records that the command lookup did
    // not find. The PowerShell query runs last, and only when no shortcut matched.
    if (!state.Installed && agent.Desktop) {
        for (const std::string& name : desktopShortcutNames(agent)) {
            if (!findDesktopShortcut(name).empty()) {
                state.Installed = true;
                break;
            }
        }
        if (!state.Installed && !findDesktopAppID(agent).empty()) state.Installed = true;
    }
    AgentConnection connection = detectConnection(agent);
    state.Configured = connection.Configured;
    state.Held = std::move(connection.Held);
    return state;
}

AgentConnection detectConnection(const Agent& agent) {
    AgentConnection connection;
    connection.AgentID = agent.ID;
    const std::string configPath = existingOrFirst(resolvedConfigPaths(agent));
    // An agent with no resolvable path or an unreadable file stays unconfigured, with default held
    // keys.
    if (configPath.empty()) return connection;
    Result<std::string> text = platform::readFile(configPath);
    if (!text) return connection;
    connection.Configured =
        mentionsAnyGateway(*text) ||
        (agentTraits(agent).claudeDesktopLibrary && claudeDesktopUsesGatewayProfile(*text));
    // Keys are read only for a configured agent; otherwise Held keeps its default.
    if (connection.Configured) connection.Held = readHeldKeys(agent, gatewayRoots());
    return connection;
}

std::vector<AgentConnection> detectAllConnections() {
    std::vector<AgentConnection> connections;
    for (const Agent& agent : allAgents()) connections.push_back(detectConnection(agent));
    return connections;
}

AgentState detectOneAgentByID(std::string_view agentID) {
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return {};
    return detectOneAgent(*agent);
}

std::vector<AgentState> detectAllAgents() {
    std::vector<AgentState> states;
    for (const Agent& agent : allAgents()) states.push_back(detectOneAgent(agent));
    return states;
}

bool detectOneAgentMustUpdate(std::string_view agentID) {
    const AgentState state = detectOneAgentByID(agentID);
    const Agent& agent = state.Agent;
    const UpdateFacts facts{state.Installed, state.Version, !agent.LatestCommand.empty(),
                            !agent.UpdateCommand.empty()};
    // The latest version is passed as a callback, so the latest command runs only if shouldUpdate
    // calls it.
    return shouldUpdate(facts, [&] { return latestVersion(agent.LatestCommand); });
}

std::string commandVersion(const std::string& command) {
    // Options are tried in order; a failed run or a blank first line moves on to the next option.
    for (const char* option : {"--version", "-V", "version"}) {
        std::optional<std::string> output = outputOf({command, option}, kVersionTryLimit,
                                                     OutputMode::Merged);
        if (!output) continue;
        std::string line = firstLine(*output);
        if (!line.empty()) return line;
    }
    return {};
}

std::string latestVersion(const std::vector<std::string>& argv) {
    if (argv.empty()) return {};
    std::optional<std::string> output = outputOf(argv, kLatestLimit, OutputMode::Merged);
    // An empty argv, a failed run or output without a version gives empty text.
    return output ? firstVersion(*output) : std::string();
}

std::string findDesktopShortcut(std::string_view name) {
    return findShortcutUnder(startMenuRoots(), name, [](const std::string& folder) {
        return platform::listFolderEntries(folder);
    });
}

std::string findDesktopAppID(const Agent& agent) {
    const std::string pattern = desktopAppPattern(agent.ID);
    // Records without a Start apps pattern skip the PowerShell run entirely.
    if (pattern.empty()) return {};
    std::optional<std::string> output = outputOf(
        {"powershell.exe", "-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command",
         startAppsScript(pattern)},
        kStartAppsLimit, OutputMode::StandardOutput);
    return output ? firstLine(*output) : std::string();
}

}  // namespace tovi::agents
