#pragma once
// Configuration paths of an agent on this machine: templates expanded with the
// process environment, and the choice among them by what exists.
#include <string>
#include <string_view>
#include <vector>

#include "core/programs/agent_catalogue.h"

namespace tovi::agents {

std::string expandConfigPath(std::string_view pathTemplate);
// The one answer every operation on the agent's files (connect, detection, backup,
// restore) shares: templates expanded with the process environment, and for an
// agent that reads one of several homes the one it reads now.
std::vector<std::string> resolvedConfigPaths(const Agent& agent);
// The first path that exists (a file or a folder), or empty text.
std::string firstExistingPath(const std::vector<std::string>& paths);
// firstExistingPath, else the first path, else empty text.
std::string existingOrFirst(const std::vector<std::string>& paths);

}  // namespace tovi::agents
