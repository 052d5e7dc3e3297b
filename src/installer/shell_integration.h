#pragma once
// The shortcuts and the uninstall entry, written through PowerShell and the
// registry tool.
#include <string_view>

#include "core/base/error.h"

namespace tovi::installer {

// Both shortcuts in one PowerShell run.
Status createShortcuts(std::string_view installDir);
// The uninstall values, one registry tool run each; stops at the first failure.
Status registerUninstall(std::string_view installDir);

}  // namespace tovi::installer
