#include "client/start_trace.h"

#ifdef TOVI_START_TRACE

// clang-format off
#include <windows.h>
#include <psapi.h>  // needs windows.h first
// clang-format on

#include <mutex>
#include <string>

#include "platform/environment.h"
#include "platform/files.h"

namespace tovi::client {

namespace {

struct Trace {
    std::mutex lock;
    std::string path = platform::getEnv("TOVI_START_TRACE_FILE");
    std::string lines;
};

Trace& trace() {
    static Trace* t = new Trace;  // marks may come from tasks still running at exit
    return *t;
}

}  // namespace

// One line per mark: phase, performance counter, working set and private bytes.
// The whole file is rewritten each time, so a reader sees whole lines only.
void markStartPhase(const char* phase) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                         sizeof memory);
    Trace& t = trace();
    std::lock_guard guard(t.lock);
    if (t.path.empty()) return;
    t.lines += std::string(phase) + '\t' + std::to_string(now.QuadPart) + '\t' +
               std::to_string(memory.WorkingSetSize) + '\t' + std::to_string(memory.PagefileUsage) +
               '\n';
    (void)platform::writeFile(t.path, t.lines);
}

}  // namespace tovi::client

#endif
