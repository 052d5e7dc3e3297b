/*
 * Checks one agent's connection by reading the endpoint it will use from its files and letting
 * checkBeforeRequest settle the case without a request where it can. Otherwise it sends the
 * models-list GET built by modelsRequest through platform::httpGet. The transport outcome is
 * mapped here: a bad address or a connection failure becomes failed, a WinHTTP timeout becomes
 * noAnswer, and only a received reply goes on to reportFromReply along with the time it took.
 */
#include "agents/connection_check.h"

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "agents/agent_endpoint_files.h"
#include "build_settings.h"
#include "core/account/key_status.h"
#include "core/base/product_facts.h"
#include "core/base/text.h"
#include "core/connection/agent_endpoint.h"
#include "core/programs/agent_catalogue.h"
#include "platform/http_client.h"

namespace tovi::agents {

namespace {

// Every transport-level failure report goes through here, with the outcome failed and the given
// text as its detail.
ConnectionReport failed(std::string detail) {
    ConnectionReport out;
    out.outcome = ConnectionOutcome::failed;
    out.detail = std::move(detail);
    return out;
}

}  // namespace

Result<ConnectionReport> checkAgentConnection(std::string_view agentID,
                                              std::string_view connectedKey,
                                              std::string_view gatewayRoot) {
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return Error{kUnknownAgentText};

    const AgentEndpoint endpoint = readAgentEndpoint(*agent);
    if (std::optional<ConnectionReport> early =
            checkBeforeRequest(endpoint, connectedKey, gatewayRoot))
        return *early;

    const ModelsRequest models = modelsRequest(endpoint);
    platform::HttpGetRequest request;
    request.url = models.url;
    for (const ModelsRequest::Header& h : models.headers)
        request.headers.push_back({h.name, h.value, h.credential});
    // Appended after the agent's own headers and carries the client's version.
    request.headers.push_back({"User-Agent", std::string("tovi.hub/") + settings::kClientVersion});
    request.timeout = std::chrono::seconds(kConnectionCheckSeconds);
    request.maxBodyBytes = kMaxStatusReplyBytes;

    // The steady clock keeps the measured time unaffected by wall-clock changes, and only the
    // httpGet call itself is timed, in milliseconds.
    const auto started = std::chrono::steady_clock::now();
    const platform::HttpResponse response = platform::httpGet(request);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);

    switch (response.outcome) {
        case platform::HttpOutcome::badAddress:
            return failed(trimSpace(response.error.text));
        case platform::HttpOutcome::noResponse:
            // Only a timeout counts as no answer. Any other missing response is reported with the
            // fixed no-connection text instead of the system's message.
            if (response.error.code == ERROR_WINHTTP_TIMEOUT) {
                ConnectionReport out;
                out.outcome = ConnectionOutcome::noAnswer;
                out.detail = trimSpace(response.error.text);
                return out;
            }
            return failed(std::string(kNoConnectionText));
        case platform::HttpOutcome::bodyUnreadable:
            return failed(std::string(kBodyUnreadableText));
        case platform::HttpOutcome::reply:
            break;
    }
    return reportFromReply(response.status, response.body, took.count());
}

}  // namespace tovi::agents
