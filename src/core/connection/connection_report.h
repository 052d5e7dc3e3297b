#pragma once
// The connection check of one agent: the models-list request the agent itself would
// send, whether it may be sent at all, and the one line that tells the outcome.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/connection/agent_endpoint.h"

namespace tovi {

// No answer within this long is the check's answer.
inline constexpr std::int64_t kConnectionCheckSeconds = 12;
// The API version the Anthropic form names.
inline constexpr std::string_view kAnthropicVersion = "2023-06-01";

enum class ConnectionOutcome {
    works,  // models, milliseconds
    notConnected,
    unreadable,  // detail: the file
    addressMissing,
    keyMissing,
    variableMissing,   // detail: the variable
    addressElsewhere,  // address: the one in the settings
    keyDiffers,
    refused,   // detail: the gateway's words (may be empty)
    noAnswer,  // detail: the platform's text
    failed,    // detail: what went wrong, as the status query words it
};

struct ConnectionReport {
    ConnectionOutcome outcome = ConnectionOutcome::notConnected;
    std::string address;
    std::string detail;
    std::int64_t models = 0;
    std::int64_t milliseconds = 0;
};

struct ModelsRequest {
    std::string url;
    // Name, value and whether the value is a credential (withheld on a redirect to
    // another host).
    struct Header {
        std::string name;
        std::string value;
        bool credential = false;
    };
    std::vector<Header> headers;
};

// The address the gateway root gives in the agent's form: the root form for the
// Anthropic form, the OpenAI form for the OpenAI one.
std::string expectedAgentAddress(ModelsForm form, std::string_view gatewayRoot);

// Whether the settings' address is the gateway's: the same scheme, host and port
// (letter case aside) and the same path, trailing slashes aside.
bool leadsToGateway(std::string_view address, std::string_view expected);

// What to do before any request: a report that ends the check (a fault of the
// files, an address that is not the gateway's, a key that is not the connected
// one), or nothing when the request may go.
std::optional<ConnectionReport> checkBeforeRequest(const AgentEndpoint& endpoint,
                                                   std::string_view connectedKey,
                                                   std::string_view gatewayRoot);

// The request the agent itself would send for its models list.
ModelsRequest modelsRequest(const AgentEndpoint& endpoint);

// The gateway's reply: 2xx with a list ("data") is works with its size; 401 and
// 403 are refused with the gateway's words ({"error": {"message"}} or "message");
// anything else failed.
ConnectionReport reportFromReply(int statusCode, std::string_view body, std::int64_t milliseconds);

// "Codex CLI: подключение работает · 12 моделей · 140 мс", or the fault.
std::string connectionReportText(std::string_view agentName, const ConnectionReport& report);

}  // namespace tovi
