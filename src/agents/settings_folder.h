#pragma once
// The agent's configuration file shown in Explorer, one click from the row menu.
#include <string_view>

#include "agents/launch.h"

namespace tovi::agents {

// The folder of the agent's configuration file (the first that exists, else the
// first it would read) opened with the file selected; when the file is not there
// yet, the folder that would hold it; when that is missing too, the failure
// "Файл настроек ещё не создан: <path>", a line of its own.
FolderLaunch openSettingsFolder(std::string_view agentID);

}  // namespace tovi::agents
