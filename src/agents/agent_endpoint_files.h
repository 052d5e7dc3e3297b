#pragma once
// Where an agent will send its model requests and with which key, read from its
// own files on this machine (for Codex the key variable as a newly started Codex
// sees it: HKCU\Environment). Reads only; runs on worker threads.
#include <span>
#include <string>

#include "core/connection/agent_endpoint.h"
#include "core/connection/held_keys.h"
#include "core/programs/agent_catalogue.h"

namespace tovi::agents {

// A file that exists but cannot be read is the fault unreadable, naming it.
AgentEndpoint readAgentEndpoint(const Agent& agent);

// The keys the agent's files give it for one of gatewayRoots; for Codex the key of
// its auth.json as well.
HeldKeys readHeldKeys(const Agent& agent, std::span<const std::string> gatewayRoots);

}  // namespace tovi::agents
