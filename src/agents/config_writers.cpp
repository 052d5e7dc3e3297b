#include "agents/config_writers.h"

#include <string>

#include "agents/config_files.h"
#include "agents/json_merge.h"
#include "core/config/agent_json_values.h"
#include "core/config/toml_compose.h"
#include "core/config/yaml_compose.h"
#include "core/programs/agent_catalogue.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace tovi::agents {

Status writeCodexConfig(std::string_view path, std::string_view gatewayRoot) {
    return rewriteFile(path,
                       [&](std::string_view old) { return composeCodexConfig(old, gatewayRoot); });
}

Status writeCodexAuth(std::string_view path, std::string_view key) {
    return mergeJSON(path, codexAuthValues(key));
}

Status writeGrokConfig(std::string_view path, std::string_view gatewayRoot, std::string_view key) {
    return rewriteFile(
        path, [&](std::string_view old) { return composeGrokConfig(old, gatewayRoot, key); });
}

Status writeOpenClawYAML(std::string_view path, std::string_view gatewayRoot,
                         std::string_view key) {
    return rewriteFile(
        path, [&](std::string_view old) { return composeOpenClawYAML(old, gatewayRoot, key); });
}

Status writeOpenClawJSON(std::string_view path, std::string_view gatewayRoot,
                         std::string_view key) {
    return rewriteFile(
        path, [&](std::string_view old) { return composeOpenClawJSON(old, gatewayRoot, key); });
}

Status writeHermesConfig(std::string_view path, std::string_view gatewayRoot,
                         std::string_view key) {
    return rewriteFile(
        path, [&](std::string_view old) { return composeHermesConfig(old, gatewayRoot, key); });
}

Status writeProfile(std::string_view directory, std::string_view gatewayRoot,
                    std::string_view key) {
    if (Status s = platform::createDirectories(directory); !s) return s;
    if (Status s = rewriteFile(joinPath(directory, kClaudeDesktopProfileFile),
                               [&](std::string_view old) {
                                   return composeClaudeDesktopProfile(old, gatewayRoot, key);
                               });
        !s)
        return s;
    // A saved configuration is used only when the library records it as applied.
    return rewriteFile(joinPath(directory, kClaudeDesktopLibraryMetaFile),
                       [](std::string_view old) { return composeClaudeDesktopLibraryMeta(old); });
}

}  // namespace tovi::agents
