#pragma once
// Disconnecting the Codex and Grok config.toml texts: the inverse of their writers.
#include <string_view>

#include "core/error.h"
#include "core/original_file.h"
#include "core/our_settings.h"

namespace tovi {

Result<DisconnectedFile> removeCodexConfig(std::string_view current, const OriginalFile& original,
                                 const OurSettings& ours = {});
Result<DisconnectedFile> removeGrokConfig(std::string_view current, const OriginalFile& original,
                                 const OurSettings& ours = {});

}  // namespace tovi
