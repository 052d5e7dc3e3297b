#pragma once
// What sets some agents apart from the plain "catalogue paths and catalogue
// commands" case, looked up in one table by agent id.
#include <string>
#include <vector>

#include "core/programs/agent_catalogue.h"

namespace tovi::agents {

struct AgentTraits {
    // A connect also applies a gateway profile in Claude Desktop's configuration
    // library: the profile file and the library's _meta.json belong to the agent.
    bool claudeDesktopLibrary = false;
    // The install runs the vendor's downloaded script (checked when the build knows
    // its digest) instead of the catalogue's piped command.
    bool scriptInstall = false;
    // The file the agent reads moves with the environment (a home folder made
    // later, a changed variable): the files a connect wrote are remembered
    // (written_files.h) for the way back.
    bool homeMoves = false;
};

const AgentTraits& agentTraits(const Agent& agent);

// Claude Desktop's configuration library: %LOCALAPPDATA%\Claude-3p\configLibrary
// (a relative path when LOCALAPPDATA is empty).
std::string claudeDesktopLibraryFolder();

// Every file the agent's connect writes and its backup and restore therefore
// cover: the resolved configuration paths, then the library files of the traits.
std::vector<std::string> agentFiles(const Agent& agent);

// agentFiles, then every other file the catalogue names for the agent (each
// template expanded; unusable paths dropped), then for an agent whose home moves
// the files its connects wrote. For an agent that reads one of several homes these
// are the other homes: a connect may have written one of them before the choice
// moved (a new home folder, another HERMES_HOME), and the way back (disconnect,
// original settings, the key variable's use) still finds it.
std::vector<std::string> wayBackFiles(const Agent& agent);

}  // namespace tovi::agents
