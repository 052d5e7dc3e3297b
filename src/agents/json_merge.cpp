#include "agents/json_merge.h"

#include "agents/config_files.h"
#include "core/config/json_object_merge.h"

namespace tovi::agents {

Status mergeJSON(std::string_view path, const JsonValue& values) {
    return rewriteFile(path, [&](std::string_view old) { return mergeJsonText(old, values); });
}

Status mergeClaudeSettings(std::string_view path, std::string_view gatewayRoot, std::string_view key) {
    return mergeJSON(path, claudeSettingsValues(gatewayRoot, key));
}

}  // namespace tovi::agents
