#pragma once
// Is an agent installed, in which version, is it connected to the gateway, and
// should the install action update it. Detection only reads and never fails: a
// missing program, a failed or timed-out command or an unreadable file counts as
// not found, unknown or not configured. Runs on worker threads only.
#include <string>
#include <string_view>
#include <vector>

#include "core/connection/held_keys.h"
#include "core/programs/agent_catalogue.h"

namespace tovi::agents {

struct AgentState {
    tovi::Agent Agent;        // the probed record, copied whole
    bool Installed = false;
    bool Configured = false;  // the current configuration file mentions the gateway
    // The keys a configured agent sends to the gateway, read back from its files;
    // unknown while it is not configured.
    HeldKeys Held;
    std::string Version;      // first output line of the version switch; empty for desktop agents
    std::string Latest;       // left empty by detection
    std::string ConfigPath;   // existingOrFirst of the resolved paths
    std::string Error;        // left empty by detection
};

AgentState detectOneAgent(const Agent& agent);

// Only what the agent's files say: Configured and Held, without looking for the
// program. Reads files and the registry, in milliseconds.
struct AgentConnection {
    std::string AgentID;
    bool Configured = false;
    HeldKeys Held;
};
AgentConnection detectConnection(const Agent& agent);
// Every catalogue record's, in catalogue order.
std::vector<AgentConnection> detectAllConnections();
// An all-empty state when the id is not in the catalogue.
AgentState detectOneAgentByID(std::string_view agentID);
// Every catalogue record, one after the other, in catalogue order.
std::vector<AgentState> detectAllAgents();
// Whether the install action should run the update command.
bool detectOneAgentMustUpdate(std::string_view agentID);

// The first output line of "<command> --version", "-V" or "version", whichever first
// exits 0 with a non-blank first line within 4 seconds; empty text otherwise.
std::string commandVersion(const std::string& command);
// firstVersion of the command's output when it exits 0 within 6 seconds; else empty.
std::string latestVersion(const std::vector<std::string>& argv);

// The full path of the first Start-menu shortcut (under APPDATA, then PROGRAMDATA)
// whose file name contains the name's needle; empty text when none.
std::string findDesktopShortcut(std::string_view name);
// The application id of the first Start apps entry matching the record's pattern,
// from PowerShell's Get-StartApps within 8 seconds; empty text when none.
std::string findDesktopAppID(const Agent& agent);

// The host of the default gateway root, in lower case, whose mention marks a
// configuration as connected.
const std::string& gatewayHost();

}  // namespace tovi::agents
