#pragma once
// Starting an agent: a command-line agent in a console window of its own, in the
// user's profile folder, with the Client's environment (a key variable a connect
// set in this run included) and the search path it was found on; a desktop
// application through Explorer from its Start-menu shortcut or Start apps entry.
// Both return as soon as the process has been created; nothing waits for it, and
// it outlives the Client.
#include <string_view>

#include "core/base/error.h"
#include "core/programs/agent_catalogue.h"

namespace tovi::agents {

// An empty working folder means the user's profile folder.
Status launchAgent(std::string_view agentID, std::string_view workingFolder);
Status launchDesktopAgent(const Agent& agent);

}  // namespace tovi::agents
