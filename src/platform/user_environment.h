#pragma once
// Per-user environment variables that outlive the process.
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi::platform {

// Writes name = value (REG_SZ) under HKEY_CURRENT_USER\Environment and tells running
// programs that the environment changed (a broadcast of at most 2 seconds whose
// outcome is not examined). A registry failure gives "ошибка Windows <code>". This
// process's own environment is not changed.
Status setUserEnv(std::string_view name, std::string_view value);

// Removes name from HKEY_CURRENT_USER\\Environment (a name that is not there is
// success) and announces the change as setUserEnv does. This process's own
// environment is not changed.
Status deleteUserEnv(std::string_view name);

// The value of a per-user environment variable as a program started from now on
// sees it (REG_EXPAND_SZ references expanded with this process's variables), or
// nothing when HKEY_CURRENT_USER\Environment does not hold it.
std::optional<std::string> userEnv(std::string_view name);

}  // namespace tovi::platform
