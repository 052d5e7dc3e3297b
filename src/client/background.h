#pragma once
// Background tasks of the Client. A task takes its inputs by value, touches no
// control and hands its result back with postUI.
#include <functional>

namespace tovi::client {

enum class TaskKind {
    // Abandoned when the window closes (a status query: nothing is left half done).
    abandonable,
    // Kept running to its end after the window closes: an agent action changes the
    // user's files and programs, and a configuration half written, or the probe
    // that decides on an update, dies with the process.
    finishBeforeExit,
};

// Starts the work on a thread of its own; false when no thread could be started.
bool startTask(TaskKind kind, std::function<void()> work);

// Waits until every finishBeforeExit task has ended.
void waitForUnfinishedWork();

}  // namespace tovi::client
