#pragma once
// The install flow: confirmation, the install steps, the result, the Client's start.
#include "core/base/error.h"
#include "core/programs/setup_arguments.h"

namespace tovi::installer {

// Creates the install folder, writes the payload, the sidecar and the uninstaller
// copy into it, then the shortcuts and the uninstall entry. Stops at the first
// error; what was written before it stays.
Status install();
// Starts the installed Client and returns at once; a failure is ignored.
void launchInstalled();
// The setup's exit code for a failed install (core/setup_arguments.h).
int installExitCode(const Error& error);
// The whole flow as the user sees it, from the question to the Client's start; a
// silent one asks nothing, shows nothing and starts nothing (the Client, after a
// successful install, when startClient). A running Client is asked to close first.
// Returns the setup's exit code.
int runInstallFlow(bool silent, bool startClient = false);

}  // namespace tovi::installer
