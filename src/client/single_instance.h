#pragma once
// One Client per signed-in Windows user: a second start brings the running
// Client's window to the front and ends.

namespace tovi::client {

// True when this process is the user's only Client and goes on starting; false
// when another Client runs and has been asked to come to the front: this one ends.
bool becomeTheOnlyClient();

}  // namespace tovi::client
