#pragma once
// Work that waits until the window's first frame is on screen.
#include <functional>

namespace tovi::client {

// Runs work on the UI thread once every window shown so far has been painted and
// the thread has nothing else to do: a timer message comes only when no window of
// the thread needs painting. Work given before the earlier work ran replaces it.
void afterFirstFrame(std::function<void()> work);

}  // namespace tovi::client
