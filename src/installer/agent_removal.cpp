#include "installer/agent_removal.h"

#include <string>
#include <vector>

#include "account/key_store.h"
#include "account/status_query.h"
#include "agents/agent_traits.h"
#include "agents/disconnect.h"
#include "agents/key_copies.h"
#include "core/base/product_facts.h"
#include "core/base/text.h"
#include "core/config/agent_configured.h"
#include "core/net/server_root.h"
#include "core/programs/agent_catalogue.h"
#include "core/programs/windows_path.h"
#include "installer/install_dir.h"
#include "installer/product.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/secret.h"
#include "platform/user_environment.h"

namespace tovi::installer {
namespace {

// Whether any of the agent's files names one of the gateways, the key variable or
// one of the keys. A file that cannot be read (but exists) counts: the disconnect
// then says what it could not do.
bool holdsOurs(const Agent& agent, const OurSettings& ours) {
    std::vector<std::string> hosts;
    // The built-in default is counted whatever the roots say, as OurSettings does.
    for (const std::string& root : ours.gatewayRoots) hosts.push_back(addressHostName(root));
    hosts.push_back(addressHostName(chooseServerRoot("", "")));
    for (const std::string& file : agents::agentFiles(agent)) {
        auto text = platform::readFile(file);
        if (!text) {
            if (platform::isNotFound(text.error())) continue;
            return true;
        }
        bool found = mentionsGateway(*text, {});
        for (const std::string& host : hosts) found = found || mentionsGateway(*text, host);
        for (const std::string& key : ours.keys)
            found = found || (!key.empty() && text->find(key) != std::string::npos);
        platform::wipe(*text);
        if (found) return true;
    }
    return false;
}

}  // namespace

OurSettings settingsConnectWrote() {
    OurSettings ours;
    ours.gatewayRoots.push_back(account::effectiveServerRoot());
    // The gateway the setup was handed beside it (the install carries the file).
    if (auto sidecar = platform::readFile(joinPath(installDir(), kSidecarFile));
        sidecar && !trimSpace(*sidecar).empty())
        ours.gatewayRoots.push_back(normalizeServerRoot(*sidecar));
    // Read only when key.dat is there: the key store creates its folder on the way.
    const std::string appData = platform::getEnv("APPDATA");
    if (!appData.empty() &&
        platform::pathExists(joinPath(joinPath(appData, kProductName), "key.dat"))) {
        if (auto key = account::loadKey(); key && !key->empty())
            ours.keys.push_back(std::move(*key));
    }
    if (auto variable = platform::userEnv(kKeyVariable); variable && !variable->empty())
        ours.keys.push_back(std::move(*variable));
    return ours;
}

Status takeAgentsOff(const OurSettings& ours) {
    std::vector<Error> problems;
    for (const Agent& agent : allAgents()) {
        if (!holdsOurs(agent, ours)) continue;
        if (Status s = agents::disconnectAgent(agent.ID, ours); !s)
            problems.push_back(Error{agent.Name + ": " + s.text(), s.error().code});
    }
    if (auto deleted = agents::deleteBackupsHoldingKeys(ours.keys); !deleted)
        problems.push_back(deleted.error());
    if (Status s = platform::deleteUserEnv(kKeyVariable); !s) problems.push_back(s.error());
    if (problems.empty()) return {};
    Error all = problems.front();
    for (size_t i = 1; i < problems.size(); ++i) all.text += "; " + problems[i].text;
    return all;
}

}  // namespace tovi::installer
