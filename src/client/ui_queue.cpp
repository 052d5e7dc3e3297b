#include "client/ui_queue.h"

#include <mutex>
#include <utility>
#include <vector>

#include "client/ids.h"

namespace tovi::client {

namespace {

struct UiQueue {
    std::mutex lock;
    HWND window = nullptr;  // guarded by lock, like the list
    std::vector<UiTask> tasks;
};

// Never destroyed: abandoned workers may still post while the process ends.
UiQueue& queue() {
    static UiQueue* q = new UiQueue;
    return *q;
}

}  // namespace

void postUI(UiTask task) {
    if (!task) return;
    UiQueue& q = queue();
    std::unique_lock guard(q.lock);
    if (!q.window) return;  // the task is destroyed after the lock is released
    q.tasks.push_back(std::move(task));
    // Posting under the lock keeps a detach from slipping between the append and the post.
    PostMessageW(q.window, kUiQueueMessage, 0, 0);
}

void attachUIQueue(HWND window) {
    UiQueue& q = queue();
    std::lock_guard guard(q.lock);
    q.window = window;
}

void detachUIQueue() {
    UiQueue& q = queue();
    std::vector<UiTask> dropped;
    {
        std::lock_guard guard(q.lock);
        q.window = nullptr;
        dropped.swap(q.tasks);
    }
}

void drainUIQueue() {
    UiQueue& q = queue();
    std::vector<UiTask> ready;
    {
        std::lock_guard guard(q.lock);
        ready.swap(q.tasks);
    }
    for (UiTask& task : ready) task();
}

}  // namespace tovi::client
