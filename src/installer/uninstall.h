#pragma once

#include "core/programs/setup_arguments.h"

namespace tovi::installer {

// The uninstall flow: confirmation (with the choice of taking the agents off the
// gateway), the Client closed (or ended), the agents taken off when chosen (a
// silent run: when disconnectAgents is set), shortcuts, uninstall entry and data
// folders removed, the install folder's removal scheduled, the final box. A silent
// one asks and shows nothing. Returns the setup's exit code: kSetupWriteFailed when
// something could not be removed or an agent could not be taken off.
int runUninstallFlow(bool silent, bool disconnectAgents);

}  // namespace tovi::installer
