#include "agents/key_variable.h"

#include "agents/agent_traits.h"
#include "core/base/product_facts.h"
#include "core/config/agent_configured.h"
#include "core/net/server_root.h"
#include "core/programs/agent_catalogue.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/secret.h"
#include "platform/user_environment.h"

namespace tovi::agents {

namespace {

std::mutex keyVariableMutex;

std::function<void()>& unusedHook() {
    static std::function<void()> hook;
    return hook;
}

// Whether any file of any agent still names the key's variable. A file that
// cannot be read counts as naming it: the variable is only dropped when that is sure.
bool keyVariableInUse() {
    for (const Agent& agent : allAgents()) {
        for (const std::string& file : wayBackFiles(agent)) {
            auto text = platform::readFile(file);
            if (!text) {
                if (platform::isNotFound(text.error())) continue;
                return true;
            }
            const bool named = mentionsGateway(*text, {});
            platform::wipe(*text);
            if (named) return true;
        }
    }
    return false;
}

void addKey(OurSettings& ours, std::optional<std::string> value) {
    if (!value || value->empty() || ours.isOurKey(*value)) return;
    ours.keys.push_back(std::move(*value));
}

}  // namespace

std::unique_lock<std::mutex> lockKeyVariable() {
    return std::unique_lock(keyVariableMutex);
}

OurSettings withKeyVariable(OurSettings ours) {
    addKey(ours, platform::userEnv(kKeyVariable));
    addKey(ours, platform::lookupEnv(kKeyVariable));
    return ours;
}

OurSettings knownOurSettings() {
    const std::string root = chooseServerRoot(platform::getEnv("TOVIHUB_DEV_MODE"),
                                              platform::getEnv("TOVIHUB_SERVER_URL"));
    return withKeyVariable({{root}, {}});
}

Status forgetKeyVariableWhenUnused() {
    const auto lock = lockKeyVariable();
    if (keyVariableInUse()) return {};
    if (unusedHook()) unusedHook()();
    if (Status s = platform::deleteUserEnv(kKeyVariable); !s) return s;
    return platform::unsetEnv(kKeyVariable);
}

void setKeyVariableUnusedHookForTests(std::function<void()> hook) {
    const auto lock = lockKeyVariable();
    unusedHook() = std::move(hook);
}

}  // namespace tovi::agents
