#pragma once
// The search path as a program that Explorer started now would get it. An
// installer (npm's, winget's, an agent's own) adds its folder to the Path value in
// the registry and tells running programs; a process keeps the PATH it was started
// with, so the Client's own PATH misses every folder added since it started.
#include <string>

namespace tovi::platform {

// The machine's Path (HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session
// Manager\Environment) followed by the user's (HKEY_CURRENT_USER\Environment),
// joined by ";", a REG_EXPAND_SZ value expanded with this process's variables:
// the PATH Explorer gives a program it starts. This process's PATH when the
// registry holds neither. Read afresh on every call.
std::string currentSearchPath();

}  // namespace tovi::platform
