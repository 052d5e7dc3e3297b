#pragma once
// «Проверить подключение»: the agent's own files read back, and the one request
// that spends nothing (the models list) sent as the agent itself would send it.
#include <string_view>

#include "core/base/error.h"
#include "core/connection/connection_report.h"

namespace tovi::agents {

// Reads the address and key the agent will use from its files (for Codex the key
// variable as a newly started Codex sees it: HKCU\Environment), and, when they
// are the gateway's (gatewayRoot, the effective server root) and the connected
// key, asks the gateway for the models list within 12 seconds, through the status
// query's HTTP layer (its TLS and redirect rules: the key goes to no other host).
// An unknown agent id is the only error; everything else is in the report.
Result<ConnectionReport> checkAgentConnection(std::string_view agentID,
                                              std::string_view connectedKey,
                                              std::string_view gatewayRoot);

}  // namespace tovi::agents
