// A configurable stand-in for the programs the Client runs (package managers, agent
// commands, PowerShell, Explorer). Copied under each program's name; its behaviour
// is read from "<name>.json" in the folder named by TOVI_STANDIN_CONFIG:
//   { "<arguments joined by blanks>" or "*": { "stdout": "...", "stdout_hex": "...",
//     "stderr": "...", "exit": 0, "sleep_ms": 0, "child_ms": 0, "repeat": false } }
// ("repeat": print stdout again and again until killed). Like an installer,
// "copy_self_to": "<file>" copies the stand-in there (creating its folder) and
// "add_to_user_path": "<folder>" appends the folder to HKCU\Environment Path.
// The first key equal to the joined arguments wins, else "*", else it prints nothing
// and exits 0. Every run appends one JSON line to the file named by TOVI_STANDIN_LOG:
// its name, its file, arguments, process id, working folder, PATH, TOVIHUB_API_KEY, what its
// input is, its console (whether it has a window, whether that shows, which processes share
// it), how it was asked to show (STARTUPINFO's dwFlags and wShowWindow), for "-File <path>"
// the file's content, and whether the handle value in TOVI_STANDIN_PROBE_HANDLE is open in it.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "powershell_scripts.h"

namespace {

std::string narrow(std::wstring_view w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::wstring widen(std::string_view s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::wstring env(const wchar_t* name) {
    wchar_t buffer[4096];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
    return n && n < 4096 ? std::wstring(buffer, n) : std::wstring();
}

std::string readWhole(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string content;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got) content.append(buffer, got);
    CloseHandle(h);
    return content;
}

bool writeAll(HANDLE h, const std::string& bytes) {
    DWORD written = 0;
    return bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string inputKind() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (!in || in == INVALID_HANDLE_VALUE) return "none";
    DWORD mode;
    switch (GetFileType(in)) {
        case FILE_TYPE_CHAR: return GetConsoleMode(in, &mode) ? "console" : "null";
        case FILE_TYPE_PIPE: return "pipe";
        case FILE_TYPE_DISK: return "file";
        default: return "other";
    }
}

std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

void logRun(const std::string& name, const std::vector<std::string>& args) {
    const std::wstring logPath = env(L"TOVI_STANDIN_LOG");
    if (logPath.empty()) return;
    wchar_t cwd[MAX_PATH * 2];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH * 2, cwd);
    HWND console = GetConsoleWindow();
    DWORD consoleProcesses[64];
    const DWORD sharing = GetConsoleProcessList(consoleProcesses, 64);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    wchar_t self[MAX_PATH * 2];
    const DWORD selfLength = GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    nlohmann::json record = {
        {"name", name},
        {"exe", narrow(std::wstring_view(self, selfLength))},
        {"args", args},
        {"pid", GetCurrentProcessId()},
        {"cwd", narrow(std::wstring_view(cwd, n))},
        {"path", narrow(env(L"PATH"))},
        {"stdin", inputKind()},
        {"console_window", console != nullptr},
        {"console_visible", console != nullptr && IsWindowVisible(console)},
        {"console_processes",
         std::vector<DWORD>(consoleProcesses, consoleProcesses + std::min<DWORD>(sharing, 64))},
        {"startup_flags", startup.dwFlags},
        {"startup_show", startup.wShowWindow}};
    // The variable a connect sets; absent and empty are told apart.
    wchar_t key[1024];
    SetLastError(ERROR_SUCCESS);
    const DWORD keyLength = GetEnvironmentVariableW(L"TOVIHUB_API_KEY", key, 1024);
    if (keyLength || GetLastError() != ERROR_ENVVAR_NOT_FOUND)
        record["key_variable"] = narrow(std::wstring_view(key, std::min<DWORD>(keyLength, 1023)));
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-File") record["file"] = readWhole(widen(args[i + 1]));
    }
    // A handle value of the test process: was it inherited?
    const std::wstring probe = env(L"TOVI_STANDIN_PROBE_HANDLE");
    if (!probe.empty()) {
        DWORD flags = 0;
        const auto h = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::stoull(probe)));
        record["probe_inherited"] = GetHandleInformation(h, &flags) != 0;
    }
    const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    HANDLE h = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    writeAll(h, line);
    CloseHandle(h);
}

// What an installer does to make its program found: the file in a new folder, and
// the folder on the user's search path.
void install(const std::string& copyTo, const std::string& pathFolder) {
    if (!copyTo.empty()) {
        wchar_t self[MAX_PATH * 2];
        GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
        const std::wstring target = widen(copyTo);
        CreateDirectoryW(target.substr(0, target.find_last_of(L'\\')).c_str(), nullptr);
        CopyFileW(self, target.c_str(), FALSE);
    }
    if (!pathFolder.empty()) {
        wchar_t old[8192] = L"";
        DWORD bytes = sizeof old;
        RegGetValueW(HKEY_CURRENT_USER, L"Environment", L"Path", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, old, &bytes);
        std::wstring value = old;
        if (!value.empty() && value.back() != L';') value += L';';
        value += widen(pathFolder);
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Environment", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegSetValueExW(key, L"Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
    }
}

// A child of the stand-in's own that inherits its output and sleeps.
void startChild(DWORD sleepMs) {
    wchar_t self[MAX_PATH * 2];
    GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    std::wstring line = L"\"" + std::wstring(self) + L"\" --standin-child " + std::to_wstring(sleepMs);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE h : {si.hStdInput, si.hStdOutput, si.hStdError})
        SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(narrow(argv[i]));

    wchar_t self[MAX_PATH * 2];
    const DWORD selfLength = GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    std::wstring stem(self, selfLength);
    stem = stem.substr(stem.find_last_of(L"\\/") + 1);
    stem = stem.substr(0, stem.rfind(L'.'));
    CharLowerW(stem.data());
    const std::string name = narrow(stem);

    if (args.size() == 2 && args[0] == "--standin-child") {
        logRun(name + "-child", args);
        Sleep(static_cast<DWORD>(std::stoul(args[1])));
        return 0;
    }
    logRun(name, args);

    // The setup executable's PowerShell scripts are carried out, not configured.
    if (name == "powershell") {
        if (const auto code = tovi::standin::runSetupScript(args)) ExitProcess(*code);
    }

    nlohmann::json rule = nlohmann::json::object();
    const std::string config = readWhole(env(L"TOVI_STANDIN_CONFIG") + L"\\" + stem + L".json");
    const nlohmann::json rules = nlohmann::json::parse(config, nullptr, false);
    if (rules.is_object()) {
        std::string joined;
        for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
        if (rules.contains(joined)) {
            rule = rules[joined];
        } else if (rules.contains("*")) {
            rule = rules["*"];
        }
    }
    writeAll(GetStdHandle(STD_OUTPUT_HANDLE), rule.value("stdout", std::string()));
    if (rule.value("repeat", false)) {
        const std::string text = rule.value("stdout", std::string());
        while (!text.empty() && writeAll(GetStdHandle(STD_OUTPUT_HANDLE), text)) {
        }
    }
    writeAll(GetStdHandle(STD_OUTPUT_HANDLE), fromHex(rule.value("stdout_hex", std::string())));
    writeAll(GetStdHandle(STD_ERROR_HANDLE), rule.value("stderr", std::string()));
    install(rule.value("copy_self_to", std::string()), rule.value("add_to_user_path", std::string()));
    if (const DWORD childMs = rule.value("child_ms", 0u)) startChild(childMs);
    if (const DWORD sleepMs = rule.value("sleep_ms", 0u)) Sleep(sleepMs);
    ExitProcess(rule.value("exit", 0u));
}
