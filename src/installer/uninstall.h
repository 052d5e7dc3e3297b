#pragma once

#include "core/setup_arguments.h"

namespace tovi::installer {

// The uninstall flow: confirmation, the Client closed (or ended), shortcuts,
// uninstall entry and data folders removed, the install folder's removal
// scheduled, the final box. A silent one asks and shows nothing. Returns the
// setup's exit code.
int runUninstallFlow(bool silent);

}  // namespace tovi::installer
