#pragma once
// The search path of the Client's commands. An installer (npm's, winget's, an
// agent's own) adds its folder to the Path value in the registry and tells running
// programs, but a process keeps the PATH it was started with, so that PATH misses
// every folder added since. It also holds folders the registry does not: the ones a
// shell or launcher put there (a version manager's per-shell folder, a portable
// tool's folder), which the user expects the Client to see too.
#include <string>

namespace tovi::platform {

// The machine's Path (HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session
// Manager\Environment), then the user's (HKEY_CURRENT_USER\Environment), each a
// REG_EXPAND_SZ value expanded with this process's variables, then every folder
// of this process's PATH not already listed (mergedSearchPath). The Client never
// changes its own PATH (its children get this one in their environment block), so
// that PATH is the one it was started with. Read afresh on every call.
std::string currentSearchPath();

}  // namespace tovi::platform
