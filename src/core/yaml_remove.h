#pragma once
// Disconnecting the OpenClaw config.yml and Hermes config.yaml texts: the inverse
// of their writers.
#include <string_view>

#include "core/error.h"
#include "core/original_file.h"
#include "core/our_settings.h"

namespace tovi {

Result<DisconnectedFile> removeOpenClawYAML(std::string_view current, const OriginalFile& original,
                                 const OurSettings& ours = {});
Result<DisconnectedFile> removeHermesConfig(std::string_view current, const OriginalFile& original,
                                 const OurSettings& ours = {});

}  // namespace tovi
