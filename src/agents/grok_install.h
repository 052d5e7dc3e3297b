#pragma once
// Grok's installer is a PowerShell script its vendor publishes. Instead of piping it
// from the network into the interpreter, the Client downloads it over verified TLS
// to a file and runs that file; when the build knows the script's SHA-256, only a
// copy that matches it is run.
#include <functional>
#include <string>
#include <vector>

#include "core/base/error.h"

namespace tovi::agents {

struct GrokScriptSource {
    std::string url;
    std::string sha256;  // hexadecimal; empty: the downloaded script is run as it is
    bool plainHttpAllowed = false;
};

using CommandRunner = std::function<Status(const std::vector<std::string>& argv)>;

// Downloads the script (https only), checks it when a digest is set, writes it to a
// file nobody can change while it runs, and runs
// "powershell.exe -NoProfile -ExecutionPolicy Bypass -File <file>" with run. The
// file is deleted afterwards.
Status installGrokFromScript(const GrokScriptSource& source, const CommandRunner& run);

}  // namespace tovi::agents
