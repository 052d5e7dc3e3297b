#pragma once
#include <cstdint>

#include "core/base/error.h"

namespace tovi::platform {

// The platform's own message for a Win32 error code.
std::string systemMessage(std::uint32_t code);
// An Error carrying the platform's message and the code.
Error systemError(std::uint32_t code);
// The same for GetLastError().
Error lastError();

}  // namespace tovi::platform
