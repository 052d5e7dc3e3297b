/*
 * Reads the setup switches with letter case included. A silent switch anywhere makes the run
 * silent, and only then is every argument checked.
 */
#include "core/setup_arguments.h"

#include <algorithm>

namespace tovi {
namespace {

bool isSilentSwitch(const std::string& arg) {
    return arg == kSilentSwitch || arg == kSilentLongSwitch;
}

}  // namespace

Result<SetupRequest> parseSetupArguments(const std::vector<std::string>& args) {
    SetupRequest request;
    request.silent = std::any_of(args.begin(), args.end(), isSilentSwitch);
    if (!request.silent) {
        // Only the first argument counts here, so "/x --uninstall" installs.
        request.uninstall = !args.empty() && args.front() == kUninstallSwitch;
        return request;
    }
    for (const std::string& arg : args) {
        if (arg == kUninstallSwitch) {
            request.uninstall = true;
        } else if (!isSilentSwitch(arg)) {
            return Error{"неизвестный параметр: " + arg,
                         static_cast<std::uint32_t>(kSetupBadArgument)};
        }
    }
    return request;
}

}  // namespace tovi
