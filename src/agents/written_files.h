#pragma once
// The files a connect wrote for an agent whose file moves with the environment
// (Hermes's home follows HERMES_HOME and which home folders exist), remembered in
// the Client's data folder so that the way back still finds a file that the
// current choice no longer names.
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace tovi::agents {

// %LOCALAPPDATA%\tovi.hub\written-files.txt: one line per file, the agent's id, a
// tab, the path. Empty when LOCALAPPDATA is not set.
std::string writtenFilesRecord();

// Adds the paths not remembered yet for the agent (compared without letter case).
Status rememberWrittenFiles(std::string_view agentID, const std::vector<std::string>& paths);

// The paths remembered for the agent, in the order they were first written; none
// when the record is missing or cannot be read.
std::vector<std::string> rememberedFiles(std::string_view agentID);

}  // namespace tovi::agents
