#pragma once
// SHA-256 through the system's cryptography (BCrypt).
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi::platform {

// The 32 bytes of the digest.
Result<std::string> sha256(std::string_view bytes);

}  // namespace tovi::platform
