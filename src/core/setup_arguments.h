#pragma once
// The setup executable's command line and the exit codes it reports: what a script
// or a package manager can rely on.
#include <string>
#include <vector>

#include "core/error.h"

namespace tovi {

// Exit codes of the setup executable, interactive or silent.
inline constexpr int kSetupDone = 0;
inline constexpr int kSetupCancelled = 1;      // the user answered "No"
inline constexpr int kSetupBadArgument = 2;    // a silent run with an argument it does not know
inline constexpr int kSetupClientRunning = 3;  // the Client runs and did not close
inline constexpr int kSetupWriteFailed = 4;    // a file, shortcut or registry value not written

// The switches, compared exactly (letter case included).
inline constexpr char kSilentSwitch[] = "/S";
inline constexpr char kSilentLongSwitch[] = "--silent";
inline constexpr char kUninstallSwitch[] = "--uninstall";

struct SetupRequest {
    bool uninstall = false;
    bool silent = false;
};

// Reads the arguments after the program's name. Without a silent switch the setup
// is as tolerant as a double click needs: "--uninstall" as the first argument
// uninstalls, anything else installs and further arguments are ignored. With one,
// nobody is there to see a mistake, so every argument must be a known switch, in
// any order; an unknown one is an error whose code is kSetupBadArgument.
Result<SetupRequest> parseSetupArguments(const std::vector<std::string>& args);

}  // namespace tovi
