#include "core/programs/setup_arguments.h"

#include <algorithm>
#include <string_view>

namespace tovi {
namespace {

// ASCII letters only: every switch is ASCII, and a Cyrillic argument must never
// turn into one.
bool sameSwitch(std::string_view arg, std::string_view name) {
    return std::equal(arg.begin(), arg.end(), name.begin(), name.end(), [](char a, char b) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(a) == lower(b);
    });
}

bool isSilentSwitch(const std::string& arg) {
    return sameSwitch(arg, kSilentSwitch) || sameSwitch(arg, kSilentLongSwitch);
}

}  // namespace

Result<SetupRequest> parseSetupArguments(const std::vector<std::string>& args) {
    SetupRequest request;
    request.silent = std::any_of(args.begin(), args.end(), isSilentSwitch);
    if (!request.silent) {
        request.uninstall = !args.empty() && sameSwitch(args.front(), kUninstallSwitch);
        return request;
    }
    const auto refused = [](const std::string& arg) {
        return Error{"неизвестный параметр: " + arg, static_cast<std::uint32_t>(kSetupBadArgument)};
    };
    for (const std::string& arg : args) {
        if (sameSwitch(arg, kUninstallSwitch)) {
            request.uninstall = true;
        } else if (sameSwitch(arg, kDisconnectAgentsSwitch)) {
            request.disconnectAgents = true;
        } else if (sameSwitch(arg, kUpdateSwitch)) {
            request.startClient = true;
        } else if (!isSilentSwitch(arg)) {
            return refused(arg);
        }
    }
    // An install has no agents to take off: the switch there is a mistake in the script.
    if (request.disconnectAgents && !request.uninstall) return refused(kDisconnectAgentsSwitch);
    // A removal has no Client to start afterwards.
    if (request.startClient && request.uninstall) return refused(kUpdateSwitch);
    return request;
}

}  // namespace tovi
