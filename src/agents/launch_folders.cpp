/*
 * Keeps each agent's recent launch folders as one registry list under HKCU. Each change reads the
 * current list, reshapes it with withRecentFolder or withoutFolder, and writes the whole list
 * back.
 */
#include "agents/launch_folders.h"

#include "core/programs/recent_folders.h"
#include "platform/registry_list.h"

namespace tovi::agents {

std::string recentFoldersValueName(std::string_view agentID) {
    return "RecentFolders." + std::string(agentID);
}

std::vector<std::string> recentLaunchFolders(std::string_view agentID) {
    Result<std::vector<std::string>> stored = platform::registryList(
        HKEY_CURRENT_USER, kProductRegistryKey, recentFoldersValueName(agentID));
    // A missing value and an unreadable one both give an empty list, so noteLaunchFolder then
    // writes a list holding only the new folder.
    if (!stored) return {};
    return cleanedRecentFolders(*stored);
}

Status noteLaunchFolder(std::string_view agentID, std::string_view folder) {
    return platform::setRegistryList(HKEY_CURRENT_USER, kProductRegistryKey,
                                     recentFoldersValueName(agentID),
                                     withRecentFolder(recentLaunchFolders(agentID), folder));
}

Status forgetLaunchFolder(std::string_view agentID, std::string_view folder) {
    return platform::setRegistryList(HKEY_CURRENT_USER, kProductRegistryKey,
                                     recentFoldersValueName(agentID),
                                     withoutFolder(recentLaunchFolders(agentID), folder));
}

}  // namespace tovi::agents
