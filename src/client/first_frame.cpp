/*
 * Keeps one pending function in a static slot and runs it from a thread timer's callback, or at
 * once when SetTimer fails.
 */
#include "client/first_frame.h"

#include <windows.h>

#include <utility>

namespace tovi::client {

namespace {

std::function<void()>& pendingWork() {
    static std::function<void()> work;  // UI thread only
    return work;
}

void CALLBACK runPendingWork(HWND, UINT, UINT_PTR timer, DWORD) {
    // A thread timer repeats, so it is killed before the work runs.
    if (timer) KillTimer(nullptr, timer);
    // Emptied first, so work that calls afterFirstFrame again keeps its new entry.
    std::function<void()> work = std::exchange(pendingWork(), nullptr);
    if (work) work();
}

}  // namespace

void afterFirstFrame(std::function<void()> work) {
    pendingWork() = std::move(work);
    if (!SetTimer(nullptr, 0, USER_TIMER_MINIMUM, runPendingWork)) runPendingWork(nullptr, 0, 0, 0);
}

}  // namespace tovi::client
