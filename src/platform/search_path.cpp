#include "platform/search_path.h"

#include <windows.h>

#include "core/programs/search_path_list.h"
#include "platform/environment.h"
#include "platform/win32_text.h"

namespace tovi::platform {

namespace {

constexpr char kMachineEnvironment[] =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr char kUserEnvironment[] = "Environment";

std::string pathValue(HKEY root, const char* key) {
    const Result<RegistryText> value = registryText(root, key, "Path");
    if (!value) return {};
    return value->expandable ? expandEnvironmentText(value->text) : value->text;
}

}  // namespace

std::string currentSearchPath() {
    return mergedSearchPath(pathValue(HKEY_LOCAL_MACHINE, kMachineEnvironment),
                            pathValue(HKEY_CURRENT_USER, kUserEnvironment), getEnv("PATH"));
}

}  // namespace tovi::platform
