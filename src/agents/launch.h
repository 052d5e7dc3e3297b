#pragma once
// Starting an agent: a command-line agent in a new Windows Terminal window when the
// user has Windows Terminal, else in a console window of its own, in the folder
// given (the user's profile folder without one), with the Client's environment (a
// key variable a connect set in this run included) and the search path it was found
// on; a desktop application through Explorer from its Start-menu shortcut or Start
// apps entry. All return as soon as the process has been created; nothing waits for
// it, and it outlives the Client.
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/programs/agent_catalogue.h"

namespace tovi::agents {

// Windows Terminal's wt.exe: on the search path, else its App Execution Alias in
// %LOCALAPPDATA%\Microsoft\WindowsApps; nothing when it is in neither place.
std::optional<std::string> findWindowsTerminal();

// An empty working folder means the user's profile folder.
Status launchAgent(std::string_view agentID, std::string_view workingFolder);
Status launchDesktopAgent(const Agent& agent);

// A command-line agent started in a folder the user chose. A folder that no longer
// exists leaves the agent's recent folders, and nothing starts; a folder the agent
// started in becomes its newest one.
struct FolderLaunch {
    Status status;
    bool ownLine = false;  // the failure's text is a whole line, not said after the name
};
FolderLaunch launchAgentInFolder(std::string_view agentID, std::string_view folder);

}  // namespace tovi::agents
