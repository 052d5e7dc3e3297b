#pragma once
// What the installer hands to PowerShell and the registry tool: text in, text out.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tovi::installer {

// The arguments that run one PowerShell command line script.
std::vector<std::string> powershellArgs(std::string script);

// Creates tovi.hub.lnk on the desktop and in the Start-menu programs folder, both
// pointing to installDir\tovi.hub.exe, working in installDir, with the icon file.
std::string shortcutScript(std::string_view installDir);
// Removes both shortcuts, silently when they are missing.
std::string_view removeShortcutsScript();
// Waits until the process (the uninstaller itself) has ended, then removes the
// install folder with everything in it.
std::string folderRemovalScript(std::string_view installDir, unsigned long uninstallerProcessId);

struct UninstallValue {
    std::string name;
    std::string data;
};
// The values of the uninstall entry, in the order they are written.
std::array<UninstallValue, 7> uninstallValues(std::string_view installDir);
// The registry tool's arguments that write one value.
std::vector<std::string> regAddArgs(const UninstallValue& value);

}  // namespace tovi::installer
