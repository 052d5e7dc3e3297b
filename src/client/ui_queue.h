#pragma once
// The one way back from a background task to the window: a function queued here
// runs on the UI thread, in the order of the calls. The queue lives for the whole
// process, because tasks still running when the window closes are abandoned and
// may post afterwards; it drops what arrives when no window is attached.
#include <windows.h>

#include <functional>

namespace tovi::client {

using UiTask = std::function<void()>;

// Any thread. Queues the task and posts the queue message to the attached window;
// drops the task when no window is attached.
void postUI(UiTask task);

// UI thread: the window that drains the queue, or none (closing): queued tasks
// are dropped then.
void attachUIQueue(HWND window);
void detachUIQueue();

// UI thread, on the queue message: runs every task queued so far.
void drainUIQueue();

}  // namespace tovi::client
