/*
 * Writes the shortcuts and the uninstall entry by running PowerShell and reg.exe hidden, through
 * hiddenCommand.
 */
#include "installer/shell_integration.h"

#include "installer/hidden_command.h"
#include "installer/shell_scripts.h"

namespace tovi::installer {

Status createShortcuts(std::string_view installDir) {
    return hiddenCommand("powershell.exe", powershellArgs(shortcutScript(installDir)));
}

Status registerUninstall(std::string_view installDir) {
    for (const UninstallValue& value : uninstallValues(installDir)) {
        // Values written before a failing one stay in the registry.
        if (Status s = hiddenCommand("reg.exe", regAddArgs(value)); !s) return s;
    }
    return {};
}

}  // namespace tovi::installer
