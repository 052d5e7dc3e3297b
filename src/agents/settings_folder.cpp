/*
 * Shows the agent's configuration file in Explorer. It falls back from the file to its folder, and
 * then to a failure that names the path.
 */
#include "agents/settings_folder.h"

#include "agents/config_paths.h"
#include "core/base/product_facts.h"
#include "core/programs/recent_folders.h"
#include "core/window/launch_folder_texts.h"
#include "platform/explorer.h"
#include "platform/files.h"
#include "platform/folder_entries.h"

namespace tovi::agents {

FolderLaunch openSettingsFolder(std::string_view agentID) {
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return {Error{kUnknownAgentText}, false};
    const std::string file = existingOrFirst(resolvedConfigPaths(*agent));
    // existingOrFirst gives an empty path when the agent has no configuration paths at all.
    if (file.empty()) return {Error{"путь к файлу настроек неизвестен"}, false};
    if (platform::fileEntryExists(file)) return {platform::showFileInExplorer(file), false};
    const std::string folder = parentFolder(file);
    if (!folder.empty() && platform::isFolder(folder))
        return {platform::openFolderInExplorer(folder), false};
    // ownLine is true because the text already names the path, so no agent name is put before it.
    return {Error{settingsFileMissingText(file)}, true};
}

}  // namespace tovi::agents
