#pragma once
// The setup executable's command line and the exit codes it reports: what a script
// or a package manager can rely on.
#include <string>
#include <vector>

#include "core/base/error.h"

namespace tovi {

// Exit codes of the setup executable, interactive or silent.
inline constexpr int kSetupDone = 0;
inline constexpr int kSetupCancelled = 1;      // the user answered "No"
inline constexpr int kSetupBadArgument = 2;    // a silent run with an argument it does not know
inline constexpr int kSetupClientRunning = 3;  // the Client runs and did not close
// A file, shortcut or registry value not written; or, removing, one left behind.
inline constexpr int kSetupWriteFailed = 4;

// The switches, compared without letter case (as Windows programs take "/s" for "/S").
inline constexpr char kSilentSwitch[] = "/S";
inline constexpr char kSilentLongSwitch[] = "--silent";
inline constexpr char kUninstallSwitch[] = "--uninstall";
// A silent uninstall takes the agents off the gateway and deletes the key's copies
// only when asked to with this switch.
inline constexpr char kDisconnectAgentsSwitch[] = "--disconnect-agents";
// A silent install that starts the installed Client when it is done: the Client's
// own updater runs the new setup with it and closes.
inline constexpr char kUpdateSwitch[] = "--update";

struct SetupRequest {
    bool uninstall = false;
    bool silent = false;
    // Silent uninstall only; an interactive one asks the user instead.
    bool disconnectAgents = false;
    // Silent install only: start the Client once it is installed.
    bool startClient = false;
};

// Reads the arguments after the program's name. Without a silent switch the setup
// is as tolerant as a double click needs: "--uninstall" as the first argument
// uninstalls, anything else installs and further arguments are ignored. With one,
// nobody is there to see a mistake, so every argument must be a known switch, in
// any order, "--disconnect-agents" only goes with "--uninstall" and "--update" only
// without it; anything else
// is an error whose code is kSetupBadArgument.
Result<SetupRequest> parseSetupArguments(const std::vector<std::string>& args);

}  // namespace tovi
