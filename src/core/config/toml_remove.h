#pragma once
// Disconnecting the Codex and Grok config.toml texts: the inverse of their writers.
// Each remover keeps the rules in original_file.h. A text holds our settings when it
// has our marker comment, our key variable's name, or, in a written key, our
// gateway's address or our key; a written key whose value is not what connect writes
// there is the user's and stays.
#include <string_view>

#include "core/base/error.h"
#include "core/config/original_file.h"
#include "core/config/our_settings.h"

namespace tovi {

Result<DisconnectedFile> removeCodexConfig(std::string_view current, const OriginalFile& original,
                                           const OurSettings& ours = {});
Result<DisconnectedFile> removeGrokConfig(std::string_view current, const OriginalFile& original,
                                          const OurSettings& ours = {});

}  // namespace tovi
