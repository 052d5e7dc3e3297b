#pragma once
// Disconnecting the Codex and Grok config.toml texts: the inverse of their writers.
#include <string_view>

#include "core/error.h"
#include "core/original_file.h"

namespace tovi {

Result<DisconnectedFile> removeCodexConfig(std::string_view current, const OriginalFile& original);
Result<DisconnectedFile> removeGrokConfig(std::string_view current, const OriginalFile& original);

}  // namespace tovi
