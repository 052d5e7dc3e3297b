/*
 * Starts each task on a detached thread of its own. Tasks of kind finishBeforeExit are counted in
 * one process-wide counter, guarded by a mutex, and the count goes down after their work returns;
 * waitForUnfinishedWork blocks on the condition variable until the count is zero. Abandonable
 * tasks are never counted, so nothing waits for them.
 */
#include "client/background.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace tovi::client {

namespace {

struct Unfinished {
    std::mutex lock;
    std::condition_variable done;
    int running = 0;
};

// Never destroyed: abandoned tasks may still end while the process ends.
Unfinished& unfinished() {
    static Unfinished* u = new Unfinished;
    return *u;
}

}  // namespace

bool startTask(TaskKind kind, std::function<void()> work) {
    const bool tracked = kind == TaskKind::finishBeforeExit;
    Unfinished& u = unfinished();
    // Counted before the thread exists, so a wait that begins meanwhile cannot find zero while
    // this task is pending.
    if (tracked) {
        std::lock_guard guard(u.lock);
        ++u.running;
    }
    try {
        std::thread([tracked, work = std::move(work)] {
            work();
            if (tracked) {
                Unfinished& t = unfinished();
                std::lock_guard guard(t.lock);
                --t.running;
                t.done.notify_all();
            }
        }).detach();
        return true;
    } catch (const std::system_error&) {
        // The thread could not be made: the count is taken back, or waitForUnfinishedWork would
        // wait forever.
        if (tracked) {
            std::lock_guard guard(u.lock);
            --u.running;
        }
        return false;
    }
}

void waitForUnfinishedWork() {
    Unfinished& u = unfinished();
    std::unique_lock guard(u.lock);
    u.done.wait(guard, [&] { return u.running == 0; });
}

}  // namespace tovi::client
