#pragma once
// A user's world for the setup executable: its own profile folders, a search path
// with the stand-in PowerShell before Wine's system folder (the real reg.exe and
// taskkill.exe), the shortcuts and the uninstall key cleared before and after, and
// the UI driver running the setup and answering its message boxes like a user.
#include <shlobj.h>
#include <tlhelp32.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../standins/standin_fixture.h"
#include "client/ids.h"
#include "platform/utf16.h"
#include "ui_driver.h"

namespace tovi::testing {

inline constexpr char kSetupCaption[] = "Установка tovi.hub";
inline constexpr wchar_t kUninstallKeyPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\tovi.hub";
// Generous bounds on waits for a condition; a healthy run takes a fraction.
inline constexpr std::chrono::seconds kWaitLimit{60};

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::filesystem::path setupExecutable() {
    return testProgramFolder().parent_path() / "bin" / L"tovi.hub-Установка.exe";
}
inline std::filesystem::path builtClient() {
    return testProgramFolder().parent_path() / "bin" / "tovi.hub.exe";
}

// One named payload entry as the setup executable carries it.
inline std::optional<std::string> payloadEntry(const std::filesystem::path& executable,
                                               const wchar_t* name) {
    HMODULE module = LoadLibraryExW(executable.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return std::nullopt;
    std::optional<std::string> bytes;
    if (HRSRC found = FindResourceW(module, name, RT_RCDATA)) {
        const void* data = LockResource(LoadResource(module, found));
        if (data) bytes = std::string(static_cast<const char*>(data), SizeofResource(module, found));
    }
    FreeLibrary(module);
    return bytes;
}

inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = kWaitLimit) {
    return uitest::waitUntil(condition, limit);
}

// A setup executable started as the user would, driven through its boxes by the
// UI driver: each box is found by the setup's caption, read and answered.
class SetupRun {
public:
    SetupRun(const std::filesystem::path& executable, std::vector<std::string> arguments = {}) {
        auto started = uitest::Process::start({executable, std::move(arguments), {}, {}});
        if (started) process_.emplace(std::move(*started));
    }

    bool started() const { return process_.has_value(); }
    unsigned long id() const { return process_ ? process_->id() : 0; }

    // The next box of this process, or nothing when none shows.
    HWND nextBox() {
        if (!process_) return nullptr;
        return uitest::waitForMessageBox(process_->id(), kSetupCaption, kWaitLimit);
    }
    static std::string textOf(HWND box) { return uitest::messageBoxText(box); }
    // The box's buttons among OK, Yes and No: what its style asked for.
    static std::vector<int> buttonsOf(HWND box) {
        std::vector<int> buttons;
        for (int id : {uitest::kButtonOk, uitest::kButtonYes, uitest::kButtonNo}) {
            if (HWND button = uitest::controlById(box, id); button && uitest::isVisible(button))
                buttons.push_back(id);
        }
        return buttons;
    }
    // Presses a button of the box (uitest::kButtonYes, kButtonNo, kButtonOk) and waits until it has closed.
    static bool press(HWND box, int button) { return uitest::answerMessageBox(box, button); }
    // The texts of a task dialog (the uninstall question) in the order of its
    // controls: its labels, then its check box. Buttons other than the check box
    // are left out: buttonsOf names them.
    static std::vector<std::string> taskDialogTexts(HWND box) {
        std::vector<std::string> texts;
        for (HWND control : uitest::childControls(box)) {
            const std::string cls = uitest::className(control);
            if (cls != "Static" && cls != "SysLink" && control != checkBoxOf(box)) continue;
            if (std::string t = uitest::text(control); !t.empty()) texts.push_back(t);
        }
        return texts;
    }
    // The task dialog's check box, or null.
    static HWND checkBoxOf(HWND box) {
        for (HWND control : uitest::childControls(box)) {
            if (uitest::className(control) != "Button") continue;
            const auto type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
            if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) return control;
        }
        return nullptr;
    }
    static std::optional<bool> isChecked(HWND checkBox) {
        const auto state = uitest::sendWithTimeout(checkBox, BM_GETCHECK, 0, 0);
        if (!state) return std::nullopt;
        return *state == BST_CHECKED;
    }
    // Clicks the check box as a user does and waits until its state has turned.
    static bool toggle(HWND checkBox) {
        const std::optional<bool> before = isChecked(checkBox);
        if (!before) return false;
        uitest::click(checkBox);
        return uitest::waitUntil([&] { return isChecked(checkBox) == !*before; });
    }
    // Answers the next box with the button and returns its text (empty when no box came).
    std::string answer(int button) {
        HWND box = nextBox();
        if (!box) return {};
        std::string text = textOf(box);
        press(box, button);
        return text;
    }
    // Waits for the end of the process; its exit code.
    std::optional<DWORD> finish() {
        return process_ ? process_->waitForExit(kWaitLimit) : std::nullopt;
    }
    // Waits for the end of the process, looking at its top-level windows all the
    // while: its exit code, and the class of every window of it that was visible.
    std::pair<std::optional<DWORD>, std::vector<std::string>> finishWatchingWindows() {
        std::vector<std::string> shown;
        if (!process_) return {std::nullopt, shown};
        waitFor([&] {
            for (HWND window : uitest::topWindows(process_->id())) {
                if (uitest::isVisible(window)) shown.push_back(uitest::className(window));
            }
            return !process_->running();
        });
        return {finish(), shown};
    }

private:
    std::optional<uitest::Process> process_;
};

// The ids of the running processes started from this executable file.
inline std::vector<DWORD> processesOf(const std::filesystem::path& executable) {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process) continue;
        wchar_t path[MAX_PATH * 2];
        DWORD size = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(process, 0, path, &size) &&
            lstrcmpiW(path, executable.c_str()) == 0)
            ids.push_back(entry.th32ProcessID);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return ids;
}

inline std::filesystem::path shellFolder(int csidl) {
    wchar_t path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}
inline std::filesystem::path desktopShortcut() {
    return shellFolder(CSIDL_DESKTOPDIRECTORY) / "tovi.hub.lnk";
}
inline std::filesystem::path programsShortcut() {
    return shellFolder(CSIDL_PROGRAMS) / "tovi.hub.lnk";
}

// What a shortcut file holds, read through the shell link interfaces.
struct ShortcutInfo {
    std::wstring target, folder, iconFile, arguments;
    int iconIndex = -1;
};
inline std::optional<ShortcutInfo> readShortcut(const std::filesystem::path& file) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<ShortcutInfo> info;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* persist = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
            if (SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
                ShortcutInfo read;
                wchar_t buffer[MAX_PATH * 2] = {};
                // The item list keeps the target in full; Wine's own GetPath reads it
                // back through the ANSI code page.
                PIDLIST_ABSOLUTE items = nullptr;
                if (SUCCEEDED(link->GetIDList(&items)) && items && SHGetPathFromIDListW(items, buffer)) {
                    read.target = buffer;
                } else if (SUCCEEDED(link->GetPath(buffer, MAX_PATH * 2, nullptr, SLGP_RAWPATH))) {
                    read.target = buffer;
                }
                CoTaskMemFree(items);
                buffer[0] = 0;
                if (SUCCEEDED(link->GetWorkingDirectory(buffer, MAX_PATH * 2))) read.folder = buffer;
                buffer[0] = 0;
                if (SUCCEEDED(link->GetIconLocation(buffer, MAX_PATH * 2, &read.iconIndex))) read.iconFile = buffer;
                buffer[0] = 0;
                if (SUCCEEDED(link->GetArguments(buffer, MAX_PATH * 2))) read.arguments = buffer;
                info = read;
            }
            persist->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return info;
}

// A REG_SZ value of the uninstall key; nothing when the key or value is missing.
inline std::optional<std::wstring> uninstallValue(const wchar_t* name) {
    wchar_t data[2048];
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKeyPath, name, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}
inline bool uninstallKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

inline std::filesystem::path systemFolder() {
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, n);
}

// Points one of the user's shell folders (a value of "User Shell Folders") at a
// folder of the test for the life of the object. Wine links the desktop to the
// Linux home folder: the tests must not leave shortcuts there.
class ScopedShellFolder {
public:
    ScopedShellFolder(const wchar_t* name, const std::filesystem::path& folder) : name_(name) {
        wchar_t old[2048];
        DWORD size = sizeof old;
        DWORD type = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, kUserShellFolders, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ |
                         RRF_NOEXPAND, &type, old, &size) == ERROR_SUCCESS) {
            old_ = std::wstring(old);
            oldType_ = type;
        }
        std::filesystem::create_directories(folder);
        const std::wstring value = folder.wstring();
        RegSetKeyValueW(HKEY_CURRENT_USER, kUserShellFolders, name, REG_EXPAND_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    ScopedShellFolder(const ScopedShellFolder&) = delete;
    ScopedShellFolder& operator=(const ScopedShellFolder&) = delete;
    ~ScopedShellFolder() {
        if (old_) {
            RegSetKeyValueW(HKEY_CURRENT_USER, kUserShellFolders, name_, oldType_, old_->c_str(),
                            static_cast<DWORD>((old_->size() + 1) * sizeof(wchar_t)));
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kUserShellFolders, name_);
        }
    }

private:
    static constexpr wchar_t kUserShellFolders[] =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const wchar_t* name_;
    std::optional<std::wstring> old_;
    DWORD oldType_ = REG_EXPAND_SZ;
};

// The user's world for one test. The profile folders live under one fresh root
// whose name may be chosen (spaces, quotes, Cyrillic); the setup's children find
// the stand-in PowerShell first and the system's reg.exe and taskkill.exe next.
class SetupWorld : public StandinWorld {
public:
    explicit SetupWorld(const std::wstring& profileName = L"profile") {
        profile_ = root() / profileName;
        std::filesystem::create_directories(localAppData());
        std::filesystem::create_directories(appData());
        std::filesystem::create_directories(temporary());
        env.set("LOCALAPPDATA", pathText(localAppData()));
        env.set("APPDATA", pathText(appData()));
        env.set("TEMP", pathText(temporary()));
        env.set("TMP", pathText(temporary()));
        // The agents' files are looked for under the profile; no variable of the
        // machine's own points them elsewhere or names another gateway.
        env.set("USERPROFILE", pathText(profile_));
        for (const char* name : {"HERMES_HOME", "TOVIHUB_DEV_MODE", "TOVIHUB_SERVER_URL", "TOVIHUB_API_KEY"})
            env.unset(name);
        onPath({"powershell"}, {systemFolder()});
        desktop_.emplace(L"Desktop", profile_ / "Desktop");
        programs_.emplace(L"Programs", appData() / "Microsoft" / "Windows" / "Start Menu" / "Programs");
        clearShellState();
    }
    ~SetupWorld() {
        for (DWORD id : processesOf(installedClient())) killProcess(id);
        clearShellState();
    }

    const std::filesystem::path& profile() const { return profile_; }
    std::filesystem::path localAppData() const { return profile_ / "AppData" / "Local"; }
    std::filesystem::path appData() const { return profile_ / "AppData" / "Roaming"; }
    std::filesystem::path temporary() const { return profile_ / "Temp"; }
    std::filesystem::path installFolder() const { return localAppData() / "Programs" / "tovi.hub"; }
    std::filesystem::path installedClient() const { return installFolder() / "tovi.hub.exe"; }
    std::filesystem::path uninstaller() const { return installFolder() / L"Удалить tovi.hub.exe"; }

    static void clearShellState() {
        std::error_code ignored;
        std::filesystem::remove(desktopShortcut(), ignored);
        std::filesystem::remove(programsShortcut(), ignored);
        RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKeyPath);
    }

private:
    std::filesystem::path profile_;
    std::optional<ScopedShellFolder> desktop_, programs_;
};

// A program of the test's own that shows a window of the Client's class
// (programs/window_of_client_class.cpp), run under the file name given, and logs
// every close and come-to-front request the window gets. "tovi.hub.exe" makes it
// a Client as far as anyone can tell from outside; any other name, a stranger.
class WindowOfClientClass {
public:
    WindowOfClientClass(const std::filesystem::path& folder, const std::wstring& fileName,
                        bool stubborn = false)
        : log_(folder / "requests.log") {
        std::filesystem::create_directories(folder);
        const auto program = folder / fileName;
        std::filesystem::copy_file(testProgramFolder() / "window_of_client_class.exe", program,
                                   std::filesystem::copy_options::overwrite_existing);
        std::vector<std::string> arguments{pathText(log_)};
        if (stubborn) arguments.push_back("stubborn");
        auto started = uitest::Process::start({program, arguments, {}, {}});
        if (started) process_.emplace(std::move(*started));
        window_ = process_ ? uitest::waitForWindow(process_->id(), platform::utf8(client::kMainWindowClass),
                                                   kWaitLimit)
                           : nullptr;
    }

    HWND window() const { return window_; }
    bool running() const { return process_ && process_->running(); }
    // How many requests of this kind ("close", "front") the window has had.
    int requests(const std::string& kind) const {
        std::istringstream lines(readBytes(log_));
        int n = 0;
        for (std::string line; std::getline(lines, line);) n += line == kind;
        return n;
    }

private:
    std::filesystem::path log_;
    std::optional<uitest::Process> process_;
    HWND window_ = nullptr;
};

}  // namespace tovi::testing
