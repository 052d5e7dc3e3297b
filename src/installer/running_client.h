#pragma once
// A Client that runs while the setup replaces or removes its files.
#include "core/base/error.h"

namespace tovi::installer {

// How long a running Client is given to close: long enough for an agent action it
// is finishing (its window stays until the last one ends).
inline constexpr unsigned long kClientCloseWaitMs = 10000;

// Asks every running Client of this session and user (a window of the Client's
// class whose process is a tovi.hub.exe of the same user) to close, as the user would with its
// window's close button, and waits until its process has ended. Fails when a
// Client window is still there after kClientCloseWaitMs; no Client is no error.
Status closeRunningClient();

}  // namespace tovi::installer
