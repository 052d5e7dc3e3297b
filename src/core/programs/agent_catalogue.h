#pragma once
// The constant table of the seven agents the Client knows, and the expansion of
// their configuration path templates.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/programs/windows_path.h"

namespace tovi {

struct Agent {
    std::string ID;
    std::string Name;
    std::vector<std::string> ConfigPaths;  // path templates, earlier entries win
    std::string Command;                   // empty: a desktop application only
    std::vector<std::string> InstallCommand;
    std::vector<std::string> UpdateCommand;
    std::vector<std::string> UninstallCommand;
    std::vector<std::string> LatestCommand;
    bool Desktop = false;
};

// An agent that is a terminal program of its own (Codex CLI, Claude Code, Grok
// Build, OpenClaw, Hermes): it works on the folder it is started in.
inline bool isCommandLineAgent(const Agent& agent) {
    return !agent.Command.empty() && !agent.Desktop;
}

// A copy of every record, in catalogue (and window row) order.
std::vector<Agent> allAgents();
// The record whose ID equals id byte for byte, or nothing.
std::optional<Agent> agentByID(std::string_view id);

// Reads one environment variable; empty text when unset.
using EnvLookup = std::function<std::string(std::string_view name)>;
// Answers whether a folder exists at the path.
using FolderExists = std::function<bool(const std::string& path)>;

// Expands %APPDATA%, %LOCALAPPDATA%, %USERPROFILE%, %HERMES_HOME% (exact upper
// case; an unset variable leaves its placeholder) and a leading "~\" or "~/",
// then cleans the path lexically. Empty for a blank template.
std::string expandConfigPath(std::string_view pathTemplate, const EnvLookup& env);
// The agent's configuration files on this machine: every template expanded;
// blanks and unusable paths (see isUsableConfigPath) dropped; later paths equal to
// an earlier one in Unicode lower case dropped (the first spelling wins). For
// Hermes, the one file it reads (hermesConfigPath), or none.
std::vector<std::string> resolvedConfigPaths(const Agent& agent, const EnvLookup& env,
                                             const FolderExists& folderExists);
// Hermes keeps all its data (settings, .env, conversations, skills, memory) in one
// home folder and reads config.yaml there alone: %HERMES_HOME% when that is set;
// else the first of %LOCALAPPDATA%\hermes and %USERPROFILE%\.hermes that exists as
// a folder; else %LOCALAPPDATA%\hermes (the profile's home when only USERPROFILE is
// known). Empty when the chosen home is no usable path.
std::string hermesConfigPath(const EnvLookup& env, const FolderExists& folderExists);
// An absolute path: a drive path or a network path. Every template starts with a
// placeholder, so one left unexpanded makes the path relative.
bool isUsableConfigPath(std::string_view path);

}  // namespace tovi
