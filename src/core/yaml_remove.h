#pragma once
// Disconnecting the OpenClaw config.yml and Hermes config.yaml texts: the inverse
// of their writers.
#include <string_view>

#include "core/error.h"
#include "core/original_file.h"

namespace tovi {

Result<DisconnectedFile> removeOpenClawYAML(std::string_view current, const OriginalFile& original);
Result<DisconnectedFile> removeHermesConfig(std::string_view current, const OriginalFile& original);

}  // namespace tovi
