#include "agents/config_paths.h"

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folder_entries.h"

namespace tovi::agents {

namespace {
std::string processEnv(std::string_view name) { return platform::getEnv(name); }
bool folderExists(const std::string& path) { return platform::isFolder(path); }
}  // namespace

std::string expandConfigPath(std::string_view pathTemplate) {
    return tovi::expandConfigPath(pathTemplate, processEnv);
}

std::vector<std::string> resolvedConfigPaths(const Agent& agent) {
    return tovi::resolvedConfigPaths(agent, processEnv, folderExists);
}

std::string firstExistingPath(const std::vector<std::string>& paths) {
    for (const auto& p : paths)
        if (platform::pathExists(p)) return p;
    return {};
}

std::string existingOrFirst(const std::vector<std::string>& paths) {
    std::string found = firstExistingPath(paths);
    if (!found.empty()) return found;
    return paths.empty() ? std::string() : paths.front();
}

}  // namespace tovi::agents
