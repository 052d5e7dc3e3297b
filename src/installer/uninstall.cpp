#include "installer/uninstall.h"

#include <windows.h>

#include <string>

#include "core/windows_path.h"
#include "installer/hidden_command.h"
#include "installer/install_dir.h"
#include "installer/message_box.h"
#include "installer/product.h"
#include "installer/remove_tree.h"
#include "installer/running_client.h"
#include "installer/shell_scripts.h"
#include "platform/environment.h"

namespace tovi::installer {
namespace {

// A data folder of the Client under the folder a variable names; an empty or unset
// variable removes nothing (never a "tovi.hub" under the current folder).
void removeDataFolder(std::string_view variable) {
    const std::string base = platform::getEnv(variable);
    if (base.empty()) return;
    removeTree(joinPath(base, kProductName));
}

std::vector<std::string> hiddenPowershellArgs(std::string script) {
    return {"-NoProfile",      "-WindowStyle", "Hidden", "-ExecutionPolicy",
            "Bypass",          "-Command",     std::move(script)};
}

}  // namespace

int runUninstallFlow(bool silent) {
    if (!silent && msg(kUninstallQuestion, kAskStyle) != kAnswerYes) return kSetupCancelled;
    // Every step below is best effort: once confirmed, the user always hears the end.
    // The Client is asked first, so that an agent action it runs can finish; one that
    // does not close in time is ended all the same, as the user asked for removal.
    (void)closeRunningClient();
    (void)hiddenCommand("taskkill.exe", {"/IM", std::string(kClientFile), "/F"});
    (void)hiddenCommand("powershell.exe", powershellArgs(std::string(removeShortcutsScript())));
    (void)hiddenCommand("reg.exe", {"delete", std::string(kUninstallKey), "/f"});
    removeDataFolder("APPDATA");
    removeDataFolder("LOCALAPPDATA");
    (void)startHidden("powershell.exe", hiddenPowershellArgs(folderRemovalScript(
                                            installDir(), GetCurrentProcessId())));
    if (silent) return kSetupDone;
    msg(kUninstalled, kInfoStyle);
    Sleep(100);
    return kSetupDone;
}

}  // namespace tovi::installer
