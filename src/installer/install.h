#pragma once
// The install flow: confirmation, the install steps, the result, the Client's start.
#include "core/error.h"

namespace tovi::installer {

// Creates the install folder, writes the payload, the sidecar and the uninstaller
// copy into it, then the shortcuts and the uninstall entry. Stops at the first
// error; what was written before it stays.
Status install();
// Starts the installed Client and returns at once; a failure is ignored.
void launchInstalled();
// The whole flow as the user sees it, from the question to the Client's start.
void runInstallFlow();

}  // namespace tovi::installer
