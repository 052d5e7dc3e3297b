#pragma once
// The process environment.
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi::platform {

// The variable's value, or nothing when it is unset.
std::optional<std::string> lookupEnv(std::string_view name);
// The variable's value; empty when unset.
std::string getEnv(std::string_view name);
// Sets the variable in this process (children started later inherit it).
Status setEnv(std::string_view name, std::string_view value);
// Removes the variable from this process.
Status unsetEnv(std::string_view name);

}  // namespace tovi::platform
