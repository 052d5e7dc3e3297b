#pragma once
// A test's own world of stand-in programs: a search path made of the stand-ins it
// names, their behaviour files, and the log of every run. Restores the variables
// it changed when it ends.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/environment.h"
#include "platform/handles.h"
#include "../support/scoped_registry_value.h"
#include "platform/utf16.h"

namespace tovi::testing {

inline std::filesystem::path testProgramFolder() {
    wchar_t path[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    return std::filesystem::path(std::wstring(path, n)).parent_path();
}

// The folder holding one stand-in (and nothing else that is on the search path).
inline std::filesystem::path standinFolder(const std::string& name) {
    return testProgramFolder() / "standins" / name;
}

inline std::string pathText(const std::filesystem::path& p) {
    return platform::utf8(p.wstring());
}

// Sets variables for the life of the object and puts the old values back after.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (const auto& [name, old] : saved_) {
            if (old) {
                (void)platform::setEnv(name, *old);
            } else {
                (void)platform::unsetEnv(name);
            }
        }
    }
    void set(const std::string& name, const std::string& value) {
        if (!saved_.count(name)) saved_[name] = platform::lookupEnv(name);
        (void)platform::setEnv(name, value);
    }
    void unset(const std::string& name) {
        if (!saved_.count(name)) saved_[name] = platform::lookupEnv(name);
        (void)platform::unsetEnv(name);
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class StandinWorld {
public:
    // A fresh folder under the temporary folder; the search path holds no folder.
    StandinWorld() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("tovi-procs-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(++counter));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "config");
        env.set("TOVI_STANDIN_CONFIG", pathText(root_ / "config"));
        env.set("TOVI_STANDIN_LOG", pathText(logPath()));
        env.set("PATHEXT", ".COM;.EXE;.BAT;.CMD");
        setSearchPath("");
        env.unset("TOVI_STANDIN_PROBE_HANDLE");
    }
    ~StandinWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path logPath() const { return root_ / "runs.log"; }

    // The search path: these stand-ins' folders, then any extra folders, in order.
    void onPath(const std::vector<std::string>& standins,
                const std::vector<std::filesystem::path>& extra = {}) {
        std::string path;
        // Quoted, as a folder whose name holds ";" must be.
        for (const std::string& name : standins) path += "\"" + pathText(standinFolder(name)) + "\";";
        for (const auto& folder : extra) path += "\"" + pathText(folder) + "\";";
        setSearchPath(path);
    }

    // The search path a program started now gets, as the Client reads it (the
    // registry's Path values: the machine's left empty, the user's holding path),
    // and this process's PATH.
    void setSearchPath(const std::string& path) {
        searchPath_.set(path);
        env.set("PATH", path);
    }

    // The behaviour of one stand-in: {"<args>" or "*": {"stdout": ..., ...}}.
    void configure(const std::string& name, const nlohmann::json& rules) {
        std::ofstream(root_ / "config" / (name + ".json"), std::ios::binary) << rules.dump();
    }

    std::vector<nlohmann::json> runs() const {
        std::vector<nlohmann::json> all;
        std::ifstream in(logPath(), std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            auto record = nlohmann::json::parse(line, nullptr, false);
            if (!record.is_discarded()) all.push_back(record);
        }
        return all;
    }
    // The argument lists of the runs of one stand-in, in order.
    std::vector<std::vector<std::string>> argsOf(const std::string& name) const {
        std::vector<std::vector<std::string>> all;
        for (const auto& run : runs()) {
            if (run["name"] == name) all.push_back(run["args"].get<std::vector<std::string>>());
        }
        return all;
    }
    // Waits for a run of a program started without waiting for it.
    std::optional<nlohmann::json> waitForRun(const std::string& name,
                                             std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        do {
            for (const auto& run : runs()) {
                if (run["name"] == name) return run;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
        return std::nullopt;
    }

    ScopedEnv env;

private:
    testing_support::ScopedSearchPath searchPath_;
    std::filesystem::path root_;
};

// Whether a process of that id still runs.
inline bool processRuns(unsigned long pid) {
    const platform::unique_handle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    return process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// Whether a process of that id has ended or ends within the limit (a kill is
// carried out after the call that asked for it returns).
inline bool processEnds(unsigned long pid, std::chrono::milliseconds limit) {
    const platform::unique_handle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    return !process ||
           WaitForSingleObject(process.get(), static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
}

inline void killProcess(unsigned long pid) {
    const platform::unique_handle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
    if (process) TerminateProcess(process.get(), 1);
}

}  // namespace tovi::testing
