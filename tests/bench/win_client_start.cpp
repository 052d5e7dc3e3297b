// The Client's start against a program that only opens an empty window (and the
// same program with the products' manifest): time from process creation to a
// shown, painted window whose thread waits for input, and the peak working set and
// private bytes at that moment. Runs alternate between the programs, so a busy
// machine slows all alike. Then where the Client's start goes: the phase marks of
// its benchmark build (tovi.hub.traced.exe, run in the same rounds), and the DLLs
// it has loaded by then that the empty window has not. Also the size of tovi.hub.exe.
// clang-format off
#include <windows.h>
#include <psapi.h>  // needs windows.h first
// clang-format on

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "timing.h"
#include "ui_driver.h"

namespace {

using namespace tovi;
using Clock = std::chrono::steady_clock;

constexpr int kPairs = 15;  // counted runs of each program
constexpr char kClientClass[] = "ToviHubMainWindowV3";
constexpr char kReferenceClass[] = "ToviBenchReferenceWindow";
constexpr char kShownMark[] = "shown, painted";
constexpr char kIdleMark[] = "first frame painted, idle";
constexpr char kIconSetMark[] = "icon set";
constexpr double kMiB = 1024.0 * 1024.0;

// One phase mark of the Client's benchmark build.
struct Mark {
    std::string phase;
    double atMilliseconds = 0;                // since the benchmark asked for the process
    double workingSet = 0, privateBytes = 0;  // MiB
};

struct Sample {
    double milliseconds = 0;
    double peakWorkingSet = 0, peakPrivate = 0;  // MiB
    std::set<std::string> dlls;                  // loaded at that moment, lower case
    std::vector<Mark> marks;
};

double counterMilliseconds(LONGLONG ticks) {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

LONGLONG counterNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Polls every millisecond: the figure is a start time, and a coarser poll would blur it.
bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::set<std::string> loadedDlls(HANDLE process) {
    std::vector<HMODULE> modules(512);
    DWORD bytes = 0;
    std::set<std::string> names;
    if (!EnumProcessModulesEx(process, modules.data(),
                              static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &bytes,
                              LIST_MODULES_ALL))
        return names;
    modules.resize(std::min<size_t>(modules.size(), bytes / sizeof(HMODULE)));
    for (HMODULE m : modules) {
        char name[MAX_PATH];
        const DWORD n = GetModuleBaseNameA(process, m, name, MAX_PATH);
        std::string s(name, n);
        std::transform(s.begin(), s.end(), s.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        if (n && s.find(".exe") == std::string::npos) names.insert(s);
    }
    return names;
}

// The marks written so far: "phase<TAB>counter<TAB>working set<TAB>private bytes" per line.
std::vector<Mark> readMarks(const std::filesystem::path& file, LONGLONG started) {
    std::vector<Mark> marks;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Mark m;
        std::string counter, ws, priv;
        if (!std::getline(fields, m.phase, '\t') || !std::getline(fields, counter, '\t') ||
            !std::getline(fields, ws, '\t') || !std::getline(fields, priv, '\t'))
            continue;
        m.atMilliseconds = counterMilliseconds(std::stoll(counter) - started);
        m.workingSet = std::stod(ws) / kMiB;
        m.privateBytes = std::stod(priv) / kMiB;
        marks.push_back(m);
    }
    return marks;
}

std::optional<Sample> measure(const std::filesystem::path& program, const char* windowClass,
                              std::vector<uitest::EnvVar> environment,
                              const std::filesystem::path& traceFile) {
    uitest::LaunchSpec spec;
    spec.program = program;
    if (!traceFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(traceFile, ec);
        environment.push_back({"TOVI_START_TRACE_FILE", traceFile.string()});
    }
    spec.environment = environment;
    spec.endTreeWithProcess = true;
    const auto start = Clock::now();
    const LONGLONG startCounter = counterNow();
    auto process = uitest::Process::start(spec);
    if (!process) {
        std::printf("cannot start %s: %s\n", program.string().c_str(),
                    process.error().text.c_str());
        return std::nullopt;
    }
    // Idle: the UI thread waits for input, so every queued paint has been handled.
    WaitForInputIdle(process->handle(), 20000);
    HWND window = nullptr;
    const bool shown = pollUntil(
        [&] {
            if (!window) {
                const auto all = uitest::topWindows(process->id(), windowClass);
                for (HWND w : all)
                    if (IsWindowVisible(w)) window = w;
            }
            return window && !GetUpdateRect(window, nullptr, FALSE);
        },
        std::chrono::seconds(20));
    const auto ready = Clock::now();
    if (!shown) {
        std::printf("%s showed no painted window\n", program.string().c_str());
        return std::nullopt;
    }
    Sample s;
    s.milliseconds = std::chrono::duration<double, std::milli>(ready - start).count();
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process->handle(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                         sizeof memory);
    s.peakWorkingSet = static_cast<double>(memory.PeakWorkingSetSize) / kMiB;
    s.peakPrivate = static_cast<double>(memory.PeakPagefileUsage) / kMiB;
    s.dlls = loadedDlls(process->handle());
    if (!traceFile.empty()) {
        // The Client decodes its icon in the background and may set it only after the window is
        // idle.
        if (std::string_view(windowClass) == kClientClass)
            pollUntil(
                [&] {
                    const auto marks = readMarks(traceFile, startCounter);
                    return std::any_of(marks.begin(), marks.end(),
                                       [](const Mark& m) { return m.phase == kIconSetMark; });
                },
                std::chrono::seconds(3));
        s.marks = readMarks(traceFile, startCounter);
        if (s.marks.empty()) std::printf("%s wrote no phase marks\n", program.string().c_str());
        // The moment the benchmark saw the painted idle window, among the marks.
        const auto shownMark = std::find_if(s.marks.begin(), s.marks.end(),
                                            [](const Mark& m) { return m.phase == kShownMark; });
        s.marks.insert(shownMark == s.marks.end() ? shownMark : shownMark + 1,
                       {"message loop to painted idle", s.milliseconds, 0, 0});
    }
    process->terminate();
    return s;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// Medians per phase, in the order the phases first appear. A phase's time runs
// from the mark before it on the same thread (the icon marks come from a task
// started once the first frame is painted).
struct PhaseMedians {
    std::vector<std::string> order;
    std::map<std::string, double> at, takes, ws, wsGrowth, priv, privGrowth;
};

PhaseMedians phaseMedians(const std::vector<Sample>& runs) {
    std::map<std::string, std::vector<double>> at, takes, ws, wsGrowth, priv, privGrowth;
    PhaseMedians out;
    for (const Sample& s : runs) {
        Mark before{"process created", 0, 0, 0};
        Mark beforeIcon{};
        for (const Mark& m : s.marks) {
            const bool icon = m.phase.rfind("icon", 0) == 0;
            const Mark& previous = icon ? beforeIcon : before;
            if (std::find(out.order.begin(), out.order.end(), m.phase) == out.order.end())
                out.order.push_back(m.phase);
            at[m.phase].push_back(m.atMilliseconds);
            takes[m.phase].push_back(m.atMilliseconds - previous.atMilliseconds);
            if (m.workingSet > 0) {
                ws[m.phase].push_back(m.workingSet);
                wsGrowth[m.phase].push_back(m.workingSet - previous.workingSet);
                priv[m.phase].push_back(m.privateBytes);
                privGrowth[m.phase].push_back(m.privateBytes - previous.privateBytes);
            }
            if (icon) {
                beforeIcon = m;
            } else {
                // A mark without memory figures (the benchmark's own) keeps the ones before it.
                before = Mark{m.phase, m.atMilliseconds,
                              m.workingSet > 0 ? m.workingSet : before.workingSet,
                              m.workingSet > 0 ? m.privateBytes : before.privateBytes};
                if (m.phase == kIdleMark) beforeIcon = m;
            }
        }
    }
    const auto medians = [](const std::map<std::string, std::vector<double>>& from) {
        std::map<std::string, double> to;
        for (const auto& [phase, values] : from) to[phase] = bench::median(values);
        return to;
    };
    out.at = medians(at);
    out.takes = medians(takes);
    out.ws = medians(ws);
    out.wsGrowth = medians(wsGrowth);
    out.priv = medians(priv);
    out.privGrowth = medians(privGrowth);
    return out;
}

void printPhases(const std::vector<Sample>& client, const std::vector<Sample>& reference) {
    const PhaseMedians c = phaseMedians(client), r = phaseMedians(reference);
    std::printf(
        "where the start goes: phase-marked builds of tovi.hub and of the empty window with the\n"
        "manifest, run in the same rounds; median of %zu runs; a phase ends at its mark:\n",
        client.size());
    std::printf("  %-30s %-47s | %s\n", "", "tovi.hub", "empty window with the manifest");
    std::printf("  %-30s %7s %7s %7s %6s %7s %6s | %7s %7s %7s %6s\n", "phase", "ends at", "takes",
                "w.set", "+", "private", "+", "takes", "w.set", "+", "private");
    for (const std::string& p : c.order) {
        std::printf("  %-30s %7.1f %7.1f", p.c_str(), c.at.at(p), c.takes.at(p));
        if (c.ws.count(p))
            std::printf(" %7.1f %+6.1f %7.1f %+6.1f", c.ws.at(p), c.wsGrowth.at(p), c.priv.at(p),
                        c.privGrowth.at(p));
        else
            std::printf(" %29s", "");
        if (r.takes.count(p)) {
            std::printf(" | %7.1f", r.takes.at(p));
            if (r.ws.count(p))
                std::printf(" %7.1f %+6.1f %7.1f", r.ws.at(p), r.wsGrowth.at(p), r.priv.at(p));
        }
        std::printf("\n");
    }
    std::printf(
        "  (ms and MB. The first phase runs from the benchmark's request to create the process:\n"
        "   process creation, the DLLs of the import table, the C++ runtime's start. The icon "
        "phases\n"
        "   run in the background; the first of them counts from the mark \"first frame painted, "
        "idle\".)\n");
}

}  // namespace

int main() {
    struct Program {
        const char* label;
        std::filesystem::path file;
        const char* windowClass;
        bool traced = false;
        std::vector<Sample> runs;
        std::vector<double> times() const {
            std::vector<double> v;
            for (const Sample& s : runs) v.push_back(s.milliseconds);
            return v;
        }
        std::vector<double> workingSets() const {
            std::vector<double> v;
            for (const Sample& s : runs) v.push_back(s.peakWorkingSet);
            return v;
        }
        std::vector<double> privates() const {
            std::vector<double> v;
            for (const Sample& s : runs) v.push_back(s.peakPrivate);
            return v;
        }
    };
    const auto tests = uitest::testProgramFolder();
    Program programs[] = {
        {"empty window", tests / "reference_window.exe", kReferenceClass},
        {"empty window with the manifest", tests / "reference_window_manifest.exe",
         kReferenceClass},
        {"tovi.hub", uitest::clientExecutable(), kClientClass},
        {"tovi.hub, phase-marked build", tests / "tovi.hub.traced.exe", kClientClass, true},
        {"empty window, phase-marked build", tests / "reference_window_traced.exe", kReferenceClass,
         true},
    };
    constexpr int kPrograms = 5;
    constexpr int kReference = 0, kManifest = 1, kClient = 2, kTraced = 3, kReferenceTraced = 4;
    const std::filesystem::path profile =
        std::filesystem::temp_directory_path() /
        ("tovi-bench-start-" + std::to_string(GetCurrentProcessId()));
    // A fresh profile: no stored key, so the Client makes no status request and shows its idle
    // window.
    const auto environment = uitest::profileVariables(profile);
    const std::filesystem::path traceFile = profile / "start-trace.txt";

    // One round first to warm the file cache and Wine's server; it is not counted.
    // Each round starts with a different program, so none always runs first.
    std::vector<double> roundRatios;
    for (int round = -1; round < kPairs; ++round) {
        double roundTimes[kPrograms] = {};
        for (int k = 0; k < kPrograms; ++k) {
            const int index = (round + 1 + k) % kPrograms;
            Program& p = programs[index];
            const auto sample =
                measure(p.file, p.windowClass, environment, p.traced ? traceFile : "");
            if (!sample) return 1;
            roundTimes[index] = sample->milliseconds;
            if (round >= 0) p.runs.push_back(*sample);
        }
        if (round >= 0) roundRatios.push_back(roundTimes[kClient] / roundTimes[kReference]);
    }
    std::error_code ec;
    std::filesystem::remove_all(profile, ec);

    const auto& reference = programs[kReference];
    const double rt = bench::median(reference.times()), rm = bench::median(reference.workingSets()),
                 rp = bench::median(reference.privates());
    std::printf(
        "start to painted idle window, median of %d alternated runs each (quartiles in "
        "brackets):\n",
        kPairs);
    for (const Program& p : programs)
        std::printf("  %-32s %7.1f ms  %.2fx  [%.0f..%.0f ms]\n", p.label, bench::median(p.times()),
                    bench::median(p.times()) / rt, quantile(p.times(), 0.25),
                    quantile(p.times(), 0.75));
    std::printf("  tovi.hub / empty window within each round: median %.2fx [%.2f..%.2f]\n",
                bench::median(roundRatios), quantile(roundRatios, 0.25),
                quantile(roundRatios, 0.75));
    std::printf("  budget for tovi.hub: 1.20x the empty window\n");
    std::printf("peak working set and peak private bytes at that moment, median:\n");
    for (const Program& p : programs)
        std::printf("  %-32s %7.1f MB  %.2fx   %6.1f MB  %.2fx\n", p.label,
                    bench::median(p.workingSets()), bench::median(p.workingSets()) / rm,
                    bench::median(p.privates()), bench::median(p.privates()) / rp);
    std::printf("  budget for tovi.hub: 1.30x the empty window's working set\n");

    printPhases(programs[kTraced].runs, programs[kReferenceTraced].runs);
    std::set<std::string> extra;
    for (const std::string& dll : programs[kClient].runs.front().dlls)
        if (!programs[kManifest].runs.front().dlls.count(dll)) extra.insert(dll);
    std::printf(
        "DLLs tovi.hub has loaded by then that the empty window with the manifest has not:\n ");
    for (const std::string& dll : extra) std::printf(" %s", dll.c_str());
    std::printf("%s\n", extra.empty() ? " none" : "");

    const auto size = std::filesystem::file_size(programs[kClient].file, ec);
    std::printf("tovi.hub.exe: %llu bytes, %.2f MB (budget 1.00 MB)\n",
                static_cast<unsigned long long>(size), static_cast<double>(size) / 1e6);
    return 0;
}
