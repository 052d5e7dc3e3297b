// How quickly the Client's UI thread answers while seven agent actions run: the
// install button of every row is pressed, with stand-ins that take seconds for
// every command, and WM_NULL round trips are timed until the rows are free again.
#include <windows.h>

#include <cstdio>

#include "../standins/standin_fixture.h"
#include "timing.h"
#include "ui_driver.h"

namespace {

using namespace tovi;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 7;
constexpr int kInstallButton = 2002;  // row i: 2002 + 10·i
constexpr int kCommandMilliseconds = 3000;

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

}  // namespace

int main() {
    testing::StandinWorld world;
    world.onPath({"winget", "npm", "pipx", "codex", "claude", "grok", "openclaw", "hermes", "powershell", "explorer"});
    world.env.unset("TOVI_STANDIN_LOG");
    for (const char* name : {"winget", "npm", "pipx", "codex", "claude", "grok", "openclaw", "hermes", "powershell"})
        world.configure(name, {{"--version", {{"stdout", std::string(name) + " 1.0.0\n"}}},
                               {"*", {{"sleep_ms", kCommandMilliseconds}}}});

    uitest::LaunchSpec spec;
    spec.program = uitest::clientExecutable();
    spec.environment = uitest::profileVariables(world.root() / "profile");
    spec.endTreeWithProcess = true;
    auto client = uitest::Process::start(spec);
    if (!client) {
        std::printf("cannot start the Client: %s\n", client.error().text.c_str());
        return 1;
    }
    HWND window = uitest::waitForWindow(client->id(), "ToviHubMainWindowV3");
    if (!window) {
        std::printf("the Client showed no window\n");
        return 1;
    }
    std::vector<HWND> buttons;
    for (int row = 0; row < kRows; ++row) buttons.push_back(uitest::controlById(window, kInstallButton + 10 * row));
    const auto busyRows = [&] {
        int busy = 0;
        for (HWND b : buttons) busy += b && !uitest::isEnabled(b);
        return busy;
    };
    // The start-up detection runs first; the actions start once every row is free.
    uitest::waitUntil([&] { return busyRows() == 0; }, std::chrono::seconds(30));
    for (HWND b : buttons) uitest::click(b);
    if (!uitest::waitUntil([&] { return busyRows() > 0; })) {
        std::printf("no action started\n");
        return 1;
    }

    std::vector<double> trips;
    int mostBusy = 0;
    const auto start = Clock::now();
    while (busyRows() > 0 && Clock::now() - start < std::chrono::seconds(60)) {
        mostBusy = std::max(mostBusy, busyRows());
        const auto t0 = Clock::now();
        if (!uitest::sendWithTimeout(window, WM_NULL, 0, 0, std::chrono::milliseconds(5000))) {
            std::printf("the UI thread did not answer within 5 s\n");
            return 1;
        }
        trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (trips.empty()) return 1;
    std::printf("UI thread round trip (WM_NULL) while agent actions run: %zu samples over %.1f s, up to %d rows busy\n",
                trips.size(), seconds, mostBusy);
    std::printf("  median %.2f ms, p99 %.2f ms (budget 16 ms), max %.2f ms\n", bench::median(trips),
                percentile(trips, 0.99), percentile(trips, 1.0));
    return 0;
}
