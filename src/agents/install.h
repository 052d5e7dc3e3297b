#pragma once
// Installing and updating an agent with its own package manager or installer. Runs
// on a worker thread and blocks until the command ends.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "build_settings.h"
#include "core/base/error.h"

namespace tovi::agents {

// Time limit of one installer command.
inline constexpr std::chrono::milliseconds kInstallDeadline = std::chrono::minutes(20);

// What the installer uses besides the catalogue; the product runs with the defaults.
struct InstallSettings {
    std::chrono::milliseconds deadline = kInstallDeadline;
    std::string grokScriptUrl = settings::kGrokInstallScriptUrl;
    // Hexadecimal SHA-256 the script must have; empty runs the script downloaded
    // over verified TLS as it is.
    std::string grokScriptSha256 = settings::kGrokInstallScriptSha256;
    bool plainHttpAllowed = false;  // only a test's loopback server speaks plain HTTP
};

// Runs the record's update command when update is set and it has one, else its
// install command. Grok's install downloads the vendor's script to a file and runs
// that file (only a copy with the build's digest, when the build sets one).
Status installOrUpdateAgent(std::string_view agentID, bool update,
                            const InstallSettings& settings = {});

// Runs argv hidden, without input, until the deadline. Success is exit code 0; a
// failure reads "exit status N: <last output line>" when the command printed
// something.
Status runFixedCommand(const std::vector<std::string>& argv,
                       std::chrono::milliseconds deadline = kInstallDeadline);

}  // namespace tovi::agents
