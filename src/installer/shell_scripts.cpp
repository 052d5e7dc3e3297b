#include "installer/shell_scripts.h"

#include <initializer_list>

#include "core/programs/desktop_search.h"
#include "core/programs/windows_path.h"
#include "installer/product.h"

namespace tovi::installer {
namespace {

// Every value is substituted as a single-quoted literal in which all the quote
// characters PowerShell ends such a literal at (' and U+2018 to U+201B) are
// doubled: a folder under a user name like O’Brien must stay text, never code.
std::string literal(std::string_view value) { return powershellSingleQuoted(value); }

// Replaces each "%s" of the template, in order, by the next value.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.substr(i, 2) == "%s" && next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> powershellArgs(std::string script) {
    return {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", std::move(script)};
}

std::string shortcutScript(std::string_view installDir) {
    const std::string target = literal(joinPath(installDir, kClientFile));
    const std::string folder = literal(installDir);
    const std::string icon = literal(joinPath(installDir, kIconFile) + ",0");
    return fill(
        "$ws=New-Object -ComObject WScript.Shell; $desktop=[Environment]::GetFolderPath('Desktop'); "
        "$programs=[Environment]::GetFolderPath('Programs'); $s=$ws.CreateShortcut((Join-Path "
        "$desktop 'tovi.hub.lnk')); $s.TargetPath=%s; $s.WorkingDirectory=%s; $s.IconLocation=%s; "
        "$s.Save(); $s2=$ws.CreateShortcut((Join-Path $programs 'tovi.hub.lnk')); $s2.TargetPath=%s; "
        "$s2.WorkingDirectory=%s; $s2.IconLocation=%s; $s2.Save();",
        {target, folder, icon, target, folder, icon});
}

std::string_view removeShortcutsScript() {
    return "Remove-Item -Force -ErrorAction SilentlyContinue (Join-Path "
           "([Environment]::GetFolderPath('Desktop')) 'tovi.hub.lnk'); Remove-Item -Force "
           "-ErrorAction SilentlyContinue (Join-Path ([Environment]::GetFolderPath('Programs')) "
           "'tovi.hub.lnk')";
}

std::string folderRemovalScript(std::string_view installDir, unsigned long uninstallerProcessId) {
    // The uninstaller runs from the folder and shows its last box for as long as the
    // user likes: only once it has ended can its own file go.
    return fill(
        "Wait-Process -Id %s -ErrorAction SilentlyContinue; Start-Sleep -Milliseconds 1200; "
        "Remove-Item -LiteralPath %s -Recurse -Force -ErrorAction SilentlyContinue",
        {std::to_string(uninstallerProcessId), literal(installDir)});
}

std::array<UninstallValue, 7> uninstallValues(std::string_view installDir) {
    const std::string dir(installDir);
    const std::string uninstaller = "\"" + joinPath(dir, kUninstallerFile) + "\"";
    return {{{"DisplayName", std::string(kProductName)},
             {"DisplayVersion", std::string(kDisplayVersion)},
             {"Publisher", std::string(kProductName)},
             {"DisplayIcon", joinPath(dir, kIconFile)},
             {"InstallLocation", dir},
             {"UninstallString", uninstaller + " --uninstall"},
             // What a package manager runs to remove the product with no box.
             {"QuietUninstallString", uninstaller + " --uninstall --silent"}}};
}

std::vector<std::string> regAddArgs(const UninstallValue& value) {
    return {"add", std::string(kUninstallKey), "/v", value.name, "/t", "REG_SZ", "/d", value.data,
            "/f"};
}

}  // namespace tovi::installer
