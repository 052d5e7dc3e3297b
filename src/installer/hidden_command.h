#pragma once
// Starting the system programs the installer delegates to (PowerShell, the registry
// tool, taskkill) and the installed Client.
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace tovi::installer {

// Finds the program on the search path, starts it with these arguments (quoted by
// the standard Windows rule) and its window hidden, standard handles on the null
// device, and waits for it without limit. Fails with the start error or with "exit
// status N" for a non-zero exit code.
Status hiddenCommand(std::string_view program, const std::vector<std::string>& args);
// The same start, without waiting; no handle on the process is kept.
Status startHidden(std::string_view program, const std::vector<std::string>& args);
// Starts the executable at that full path with no arguments and its window shown
// normally, in this process's working folder and environment, without waiting.
Status startProgram(const std::string& path);

}  // namespace tovi::installer
