#pragma once
// Which key a connected agent sends to the gateway, told from its own files and
// compared with the stored key. A key is only ever compared here, never shown.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/account/agent_key.h"
#include "core/connection/agent_endpoint.h"

namespace tovi {

// The keys an agent's files give it for the gateway.
struct HeldKeys {
    // The files say which key goes to one of our gateways: their provider's address
    // leads there, or the provider has no key (or its variable is unset). False when
    // they cannot say: a file not read, a provider of the user's own selected.
    bool known = false;
    // Each key the agent sends; an empty one where the provider has none to send.
    std::vector<std::string> keys;
    bool operator==(const HeldKeys&) const = default;
};

// From the read-back of the agent's files: the key it sends and, for Claude Code
// with both variables set, the second one.
HeldKeys heldKeys(const AgentEndpoint& endpoint, std::span<const std::string> gatewayRoots);

// Codex keeps the key in auth.json's "OPENAI_API_KEY" as well as in the variable its
// provider names; a key there is held too. A missing, unreadable or keyless
// auth.json adds nothing.
void addCodexAuthKey(HeldKeys& held, FileText auth);

// The connected row's key next to the stored key.
enum class RowKey {
    unknown,  // no stored key, or the files cannot say: the row reads as it always has
    current,  // every key held is the stored key
    other,    // some key held is not the stored key, or there is none
    refused,  // a key held is one the gateway's last answer about it refused
};

RowKey rowKey(const HeldKeys& held, std::string_view storedKey, const KeyRefusals& refusals);

// Whether connecting the agent again would change the key it sends: its files
// lead to our gateway with another key than the stored one, or with none.
bool holdsAnotherKey(const HeldKeys& held, std::string_view storedKey);

}  // namespace tovi
