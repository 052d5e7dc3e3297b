#include "core/connection/held_keys.h"

#include <algorithm>

#include "core/config/json_value.h"
#include "core/connection/connection_report.h"

namespace tovi {

HeldKeys heldKeys(const AgentEndpoint& endpoint, std::span<const std::string> gatewayRoots) {
    HeldKeys held;
    switch (endpoint.fault) {
        case EndpointFault::keyMissing:
        case EndpointFault::variableMissing:
            held.known = true;
            held.keys.emplace_back();
            return held;
        case EndpointFault::none:
            break;
        default:
            return held;
    }
    // A provider of the user's own: its key is none of our business.
    const bool ours = std::any_of(gatewayRoots.begin(), gatewayRoots.end(), [&](const std::string& root) {
        return !root.empty() &&
               leadsToGateway(endpoint.address, expectedAgentAddress(endpoint.form, root));
    });
    if (!ours) return held;
    held.known = true;
    held.keys.push_back(endpoint.key);
    if (!endpoint.alsoApiKey.empty()) held.keys.push_back(endpoint.alsoApiKey);
    return held;
}

void addCodexAuthKey(HeldKeys& held, FileText auth) {
    if (!held.known || !auth) return;
    const Result<JsonValue> credentials = parseJsonObjectText(*auth);
    if (!credentials) return;
    const JsonValue* key = credentials->find("OPENAI_API_KEY");
    if (key && key->isText() && !key->asText().empty()) held.keys.push_back(key->asText());
}

bool holdsAnotherKey(const HeldKeys& held, std::string_view storedKey) {
    if (!held.known || storedKey.empty()) return false;
    return std::any_of(held.keys.begin(), held.keys.end(),
                       [&](const std::string& key) { return key != storedKey; });
}

RowKey rowKey(const HeldKeys& held, std::string_view storedKey, const KeyRefusals& refusals) {
    if (!held.known || storedKey.empty()) return RowKey::unknown;
    for (const std::string& key : held.keys)
        if (refusals.wordsFor(key)) return RowKey::refused;
    return holdsAnotherKey(held, storedKey) ? RowKey::other : RowKey::current;
}

}  // namespace tovi
