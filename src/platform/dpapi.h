#pragma once
// Windows data protection (DPAPI) for the current user: no description, no
// entropy, no prompt. Empty input gives empty output without a system call.
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi::platform {

Result<std::string> dpapiProtect(std::string_view data);
// The plaintext; the system's copy of it is wiped before it is freed.
Result<std::string> dpapiUnprotect(std::string_view blob);

}  // namespace tovi::platform
