#pragma once
// One run of the real Client under a temporary profile, pointed at the local test
// gateway, with chosen stand-ins on its search path.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../support/scoped_registry_value.h"
#include "client_controls.h"
#include "platform/utf16.h"
#include "ui_driver.h"

namespace tovi::uitest {

inline constexpr char kDevKey[] = "tovi-dev-key-0001";

inline std::string pathText(const std::filesystem::path& p) {
    return platform::utf8(p.wstring());
}

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The user's persistent variable (HKEY_CURRENT_USER\\Environment), or nothing.
inline std::optional<std::string> userEnvironmentValue(const wchar_t* name) {
    wchar_t data[2048];
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Environment", name,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, data,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return platform::utf8(data);
}

// The backups kept beside file, oldest first (their names sort in time order).
inline std::vector<std::filesystem::path> backupsOf(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> found;
    const std::string prefix = file.filename().string() + ".tovihub-backup-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The port of the test gateway's plain HTTP server, when the tests run around it.
inline std::optional<int> gatewayPort() {
    const char* port = std::getenv("TOVI_GATEWAY_HTTP");
    if (!port || !*port) return std::nullopt;
    return std::atoi(port);
}

class ClientProfile {
  public:
    // A fresh profile; the gateway plays scenario (see tools/dev_gateway.py).
    explicit ClientProfile(const std::string& scenario = "full") {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("tovi-client-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(++counter));
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        std::filesystem::create_directories(root_ / "standin-config", ec);
        env_ = profileVariables(root_ / platform::utf16("профиль"));
        tag_ = "client" + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(counter);
        setScenario(scenario);
        env_.push_back({"TOVIHUB_DEV_MODE", "1"});
        env_.push_back({"TOVI_STANDIN_CONFIG", pathText(root_ / "standin-config")});
        env_.push_back({"TOVI_STANDIN_LOG", pathText(root_ / "runs.log")});
        env_.push_back({"PATHEXT", ".COM;.EXE;.BAT;.CMD"});
        env_.push_back({"HERMES_HOME", ""});
        onPath({});
    }
    ~ClientProfile() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    void setScenario(const std::string& scenario) {
        setGatewayRoot("http://localhost:" + std::to_string(gatewayPort().value_or(9)) + "/" +
                       tag_ + "/" + scenario);
    }
    // A gateway root of the test's own choosing (one where nothing listens, say).
    void setGatewayRoot(const std::string& root) { set("TOVIHUB_SERVER_URL", root); }
    // Any other variable of the Client's environment.
    void setVariable(const std::string& name, const std::string& v) { set(name, v); }
    // The search path: the named stand-ins and Wine's system folder (cmd.exe).
    void onPath(const std::vector<std::string>& standins) {
        std::string path;
        for (const std::string& name : standins) {
            path += pathText(buildFolder() / "tests" / "standins" / name) + ";";
        }
        path += "C:\\windows\\system32;C:\\windows";
        set("PATH", path);
        // The Client reads the search path afresh from the registry's Path values.
        searchPath_.set(path);
    }
    // {"<args>" or "*": {"stdout": ..., "exit": ..., "sleep_ms": ...}}
    void configureStandin(const std::string& name, const nlohmann::json& rules) {
        std::ofstream(root_ / "standin-config" / (name + ".json"), std::ios::binary)
            << rules.dump();
    }
    std::vector<nlohmann::json> runsOf(const std::string& name) const {
        std::vector<nlohmann::json> all;
        std::ifstream in(root_ / "runs.log", std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            auto record = nlohmann::json::parse(line, nullptr, false);
            if (!record.is_discarded() && record["name"] == name) all.push_back(record);
        }
        return all;
    }

    std::filesystem::path home() const { return value("USERPROFILE"); }
    std::filesystem::path appData() const { return value("APPDATA"); }
    std::filesystem::path localAppData() const { return value("LOCALAPPDATA"); }
    std::filesystem::path keyFile() const { return appData() / "tovi.hub" / "key.dat"; }
    const std::string& tag() const { return tag_; }
    const std::vector<EnvVar>& environment() const { return env_; }

  private:
    void set(const std::string& name, const std::string& v) {
        for (EnvVar& e : env_) {
            if (e.name == name) {
                e.value = v;
                return;
            }
        }
        env_.push_back({name, v});
    }
    std::filesystem::path value(const std::string& name) const {
        for (const EnvVar& e : env_) {
            if (e.name == name) return std::filesystem::path(platform::utf16(e.value));
        }
        return {};
    }

    std::filesystem::path root_;
    std::string tag_;
    std::vector<EnvVar> env_;
    testing_support::ScopedSearchPath searchPath_;
};

// The Client started in the profile.
// The built Client, or a copy of it elsewhere.
inline Result<Process> startClient(const ClientProfile& profile,
                                   const std::filesystem::path& program = clientExecutable()) {
    LaunchSpec spec;
    spec.program = program;
    spec.environment = profile.environment();
    return Process::start(spec);
}

// One more start of the Client for the same user, as from a shortcut while one
// already runs: its exit code, or nothing when it still runs at the deadline (it
// is ended then).
inline std::optional<DWORD> startAnotherClient(const ClientProfile& profile,
                                               milliseconds timeout = kDefaultWait) {
    auto started = startClient(profile);
    if (!started) {
        ADD_FAILURE() << "the second Client did not start: " << started.error().text;
        return std::nullopt;
    }
    return started->waitForExit(timeout);
}

// The running Client and its controls.
class ClientRun {
  public:
    explicit ClientRun(const ClientProfile& profile,
                       const std::filesystem::path& program = clientExecutable()) {
        auto started = startClient(profile, program);
        if (!started) {
            ADD_FAILURE() << "the Client did not start: " << started.error().text;
            return;
        }
        process_.emplace(std::move(*started));
        window_ = waitForWindow(process_->id(), kWindowClass);
        if (!window_) {
            ADD_FAILURE() << "no Client window";
            return;
        }
        controls_ = childControls(window_);
    }

    bool ok() const { return window_ && controls_.size() == kControlCount; }
    HWND window() const { return window_; }
    Process& process() { return *process_; }
    HWND control(size_t index) const {
        return index < controls_.size() ? controls_[index] : nullptr;
    }
    HWND row(size_t agent, size_t field) const { return control(kFirstRow + 6 * agent + field); }
    std::string textOf(size_t index) const { return text(control(index)); }

    // The start-up detection has filled the rows.
    bool waitForDetection() const {
        return waitUntil(
            [&] { return text(control(kActivity)).rfind("Найдено приложений:", 0) == 0; },
            std::chrono::seconds(60));
    }
    // Closes the window as the user does and waits for the process to end.
    std::optional<DWORD> close(milliseconds timeout = kDefaultWait) {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        return process_->waitForExit(timeout);
    }
    // The control that has the keyboard focus in the Client.
    HWND focused() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info)) return nullptr;
        return info.hwndFocus;
    }

  private:
    std::optional<Process> process_;
    HWND window_ = nullptr;
    std::vector<HWND> controls_;
};

}  // namespace tovi::uitest
