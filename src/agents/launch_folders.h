#pragma once
// The folders each command-line agent was started in, newest first, kept for the
// user in HKCU\Software\tovi.hub: one REG_MULTI_SZ value per agent.
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace tovi::agents {

inline constexpr char kProductRegistryKey[] = "Software\\tovi.hub";

// The value that holds an agent's folders: "RecentFolders.<agent id>".
std::string recentFoldersValueName(std::string_view agentID);

// The agent's folders as stored, cleaned (cleanedRecentFolders); empty when none
// are stored or the value cannot be read.
std::vector<std::string> recentLaunchFolders(std::string_view agentID);
// The folder becomes the agent's newest one.
Status noteLaunchFolder(std::string_view agentID, std::string_view folder);
// The folder leaves the agent's list.
Status forgetLaunchFolder(std::string_view agentID, std::string_view folder);

}  // namespace tovi::agents
