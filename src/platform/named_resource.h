#pragma once
// Files a program carries inside itself as named RCDATA resources.
#include <string_view>

#include "core/base/error.h"

namespace tovi::platform {

// The bytes of the running executable's RCDATA entry of that name. They belong to
// the loaded image and stay valid for the life of the process. A missing entry
// gives the system's error (ERROR_RESOURCE_NAME_NOT_FOUND).
Result<std::string_view> namedResource(std::string_view name);

}  // namespace tovi::platform
