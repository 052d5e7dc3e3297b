#pragma once
// The user's TOVIHUB_API_KEY variable, which the agents' files name: connect sets
// it, and the way back removes it once no agent's file names it any more.
#include <functional>
#include <mutex>

#include "core/base/error.h"
#include "core/config/our_settings.h"

namespace tovi::agents {

// Held by a connect from writing the agent's files to setting the variable, and by
// the way back from deciding that no file names it to deleting it. Without it a
// connect could write its file and set the variable between another worker's
// decision and its deletion, and the agent would start without its key.
[[nodiscard]] std::unique_lock<std::mutex> lockKeyVariable();

// ours with the variable's values (the user's, and this process's) among the keys:
// connect may have written them too.
OurSettings withKeyVariable(OurSettings ours);

// What this layer knows of ours without being told: the gateway root this process
// uses (the built-in one, or the developer override of its environment) and the
// variable's values. For a backup made outside a connect or a disconnect.
OurSettings knownOurSettings();

// Removes the variable from the user's environment (registry) and this process's
// when no file of any agent names it (wayBackFiles of each); a file that cannot be
// read counts as naming it. Takes lockKeyVariable itself.
Status forgetKeyVariableWhenUnused();

// Tests only: called while forgetKeyVariableWhenUnused holds the lock, after it
// decided to delete and before it deletes. Empty (the default) calls nothing.
void setKeyVariableUnusedHookForTests(std::function<void()> hook);

}  // namespace tovi::agents
