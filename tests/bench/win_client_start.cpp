// The Client's start against a program that only opens an empty window (and the
// same program with the products' manifest): time from process creation to a
// shown, painted window whose thread waits for input, and the peak working set at
// that moment. Runs alternate between the programs, so a busy machine slows all
// alike. Also the size of tovi.hub.exe.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "timing.h"
#include "ui_driver.h"

namespace {

using namespace tovi;
using Clock = std::chrono::steady_clock;

constexpr int kPairs = 11;  // runs of each program
constexpr char kClientClass[] = "ToviHubMainWindowV3";
constexpr char kReferenceClass[] = "ToviBenchReferenceWindow";

struct Sample {
    double milliseconds = 0;
    double peakMegabytes = 0;
};

// Polls every millisecond: the figure is a start time, and a coarser poll would blur it.
bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::optional<Sample> measure(const std::filesystem::path& program, const char* windowClass,
                              const std::vector<uitest::EnvVar>& environment) {
    uitest::LaunchSpec spec;
    spec.program = program;
    spec.environment = environment;
    spec.endTreeWithProcess = true;
    const auto start = Clock::now();
    auto process = uitest::Process::start(spec);
    if (!process) {
        std::printf("cannot start %s: %s\n", program.string().c_str(), process.error().text.c_str());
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
    s.peakMegabytes = static_cast<double>(process->peakWorkingSet()) / (1024.0 * 1024.0);
    process->terminate();
    return s;
}

}  // namespace

int main() {
    struct Program {
        const char* label;
        std::filesystem::path file;
        const char* windowClass;
        std::vector<double> times, memory;
    };
    Program programs[] = {
        {"empty window", uitest::testProgramFolder() / "reference_window.exe", kReferenceClass, {}, {}},
        {"empty window with the manifest", uitest::testProgramFolder() / "reference_window_manifest.exe",
         kReferenceClass, {}, {}},
        {"tovi.hub", uitest::clientExecutable(), kClientClass, {}, {}},
    };
    constexpr int kPrograms = 3;
    const std::filesystem::path profile =
        std::filesystem::temp_directory_path() / ("tovi-bench-start-" + std::to_string(GetCurrentProcessId()));
    // A fresh profile: no stored key, so the Client makes no status request and shows its idle window.
    const auto environment = uitest::profileVariables(profile);

    // One round first to warm the file cache and Wine's server; it is not counted.
    // Each round starts with a different program, so none always runs first.
    for (int round = -1; round < kPairs; ++round) {
        for (int k = 0; k < kPrograms; ++k) {
            Program& p = programs[(round + 1 + k) % kPrograms];
            const auto sample = measure(p.file, p.windowClass, environment);
            if (!sample) return 1;
            if (round < 0) continue;
            p.times.push_back(sample->milliseconds);
            p.memory.push_back(sample->peakMegabytes);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(profile, ec);

    const double rt = bench::median(programs[0].times), rm = bench::median(programs[0].memory);
    std::printf("start to painted idle window, median of %d alternated runs each:\n", kPairs);
    for (const Program& p : programs)
        std::printf("  %-32s %7.1f ms  %.2fx\n", p.label, bench::median(p.times), bench::median(p.times) / rt);
    std::printf("  budget for tovi.hub: 1.20x the empty window\n");
    std::printf("peak working set at that moment, median:\n");
    for (const Program& p : programs)
        std::printf("  %-32s %7.1f MB  %.2fx\n", p.label, bench::median(p.memory), bench::median(p.memory) / rm);
    std::printf("  budget for tovi.hub: 1.30x the empty window\n");
    const auto size = std::filesystem::file_size(programs[2].file, ec);
    std::printf("tovi.hub.exe: %llu bytes, %.2f MB (budget 1.00 MB)\n", static_cast<unsigned long long>(size),
                static_cast<double>(size) / 1e6);
    return 0;
}
