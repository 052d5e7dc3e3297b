#pragma once
// The stand-in's PowerShell: the three scripts the setup executable sends, carried
// out for real.
#include <optional>
#include <string>
#include <vector>

namespace tovi::standin {

// When the arguments hold "-Command" with one of the setup's scripts (both
// shortcuts created, both removed, a process waited for and a folder removed),
// runs it and returns the exit code; nothing for any other command line. A folder
// removal after a fixed pause alone is understood too, so a test can show what it
// deletes while the uninstaller still runs.
std::optional<unsigned> runSetupScript(const std::vector<std::string>& args);

}  // namespace tovi::standin
