#include "installer/uninstall.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shlobj.h>

#include <string>
#include <vector>

#include "core/programs/windows_path.h"
#include "installer/agent_removal.h"
#include "installer/hidden_command.h"
#include "installer/install_dir.h"
#include "installer/message_box.h"
#include "installer/product.h"
#include "installer/remove_tree.h"
#include "installer/running_client.h"
#include "installer/shell_scripts.h"
#include "installer/uninstall_question.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/secret.h"
#include "platform/shell_folder.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::installer {
namespace {

// A data folder of the Client under the folder a variable names; an empty or unset
// variable removes nothing (never a "tovi.hub" under the current folder). An error
// when something of it is left.
Status removeDataFolder(std::string_view variable) {
    const std::string base = platform::getEnv(variable);
    if (base.empty()) return {};
    const std::string folder = joinPath(base, kProductName);
    removeTree(folder);
    if (platform::pathExists(folder)) return Error{"папка " + folder + " удалена не полностью"};
    return {};
}

// The shortcuts go through PowerShell, which says nothing about one it could not
// remove: what is still there afterwards is the answer.
Status removeShortcuts() {
    (void)hiddenCommand("powershell.exe", powershellArgs(std::string(removeShortcutsScript())));
    for (const int folder : {CSIDL_DESKTOPDIRECTORY, CSIDL_PROGRAMS}) {
        const std::string base = platform::userShellFolder(folder);
        if (base.empty()) continue;
        const std::string shortcut = joinPath(base, kShortcutFile);
        if (platform::pathExists(shortcut)) return Error{"ярлык " + shortcut + " не удалён"};
    }
    return {};
}

bool uninstallKeyExists() {
    const std::string_view key =
        std::string_view(kUninstallKey).substr(std::string_view("HKCU\\").size());
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, platform::utf16(key).c_str(), 0, KEY_READ, &raw) !=
        ERROR_SUCCESS)
        return false;
    const platform::unique_hkey opened(raw);
    return true;
}

// The registry tool also fails for a key that is not there; only a key still
// there afterwards is a failure.
Status removeUninstallEntry() {
    const Status deleted = hiddenCommand("reg.exe", {"delete", std::string(kUninstallKey), "/f"});
    if (!deleted && uninstallKeyExists())
        return Error{"запись " + std::string(kUninstallKey) + " не удалена: " + deleted.text()};
    return {};
}

// The Client's own settings of the user (each agent's recent folders); a key that
// is not there is no failure.
Status removeProductSettings() {
    const LSTATUS s = RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\tovi.hub");
    if (s != ERROR_SUCCESS && s != ERROR_FILE_NOT_FOUND)
        return Error{"раздел HKCU\\Software\\tovi.hub не удалён: " +
                     platform::systemError(static_cast<std::uint32_t>(s)).text};
    return {};
}

std::vector<std::string> hiddenPowershellArgs(std::string script) {
    return {"-NoProfile",      "-WindowStyle", "Hidden", "-ExecutionPolicy",
            "Bypass",          "-Command",     std::move(script)};
}

}  // namespace

int runUninstallFlow(bool silent, bool disconnectAgentsSwitch) {
    bool disconnectAgents = silent && disconnectAgentsSwitch;
    if (!silent) {
        const UninstallAnswer answer = askUninstall();
        if (!answer.confirmed) return kSetupCancelled;
        disconnectAgents = answer.disconnectAgents;
    }
    // Every step below goes on past a failure: once confirmed, the user always hears
    // the end, and a script learns from the code that something was left.
    // The Client is asked first, so that an agent action it runs can finish; one that
    // does not close in time is ended all the same, as the user asked for removal.
    (void)closeRunningClient();
    (void)hiddenCommand("taskkill.exe", {"/IM", std::string(kClientFile), "/F"});
    std::vector<std::string> left;
    const auto note = [&](const Status& s) {
        if (!s) left.push_back(s.text());
    };
    if (disconnectAgents) {
        // Before the key file and the install folder's gateway file are gone.
        OurSettings ours = settingsConnectWrote();
        note(takeAgentsOff(ours));
        for (std::string& key : ours.keys) platform::wipe(key);
    }
    note(removeShortcuts());
    note(removeUninstallEntry());
    note(removeProductSettings());
    note(removeDataFolder("APPDATA"));
    note(removeDataFolder("LOCALAPPDATA"));
    (void)startHidden("powershell.exe", hiddenPowershellArgs(folderRemovalScript(
                                            installDir(), GetCurrentProcessId())));
    const int code = left.empty() ? kSetupDone : kSetupWriteFailed;
    if (silent) return code;
    if (left.empty()) {
        msg(disconnectAgents ? kUninstalledAgentsOff : kUninstalledAgentsKept, kInfoStyle);
    } else {
        std::string text(kUninstallIncomplete);
        for (size_t i = 0; i < left.size(); ++i) text += (i ? "\n" : "") + left[i];
        msg(text, kErrorStyle);
    }
    Sleep(100);
    return code;
}

}  // namespace tovi::installer
