/*
 * Turns an AgentEndpoint into a check result. checkBeforeRequest reports faults, a wrong address
 * or a differing key without sending anything. modelsRequest builds the models-list request for an
 * endpoint that passed. reportFromReply classifies the gateway's HTTP reply, and
 * connectionReportText renders any ConnectionReport as one line after the agent's name. The
 * expected address is derived from the gateway root in the endpoint's form, and addresses are
 * compared by their parsed URL parts rather than as raw text.
 */
#include "core/connection/connection_report.h"

#include "core/account/key_status.h"
#include "core/base/russian_plural.h"
#include "core/base/text.h"
#include "core/config/json_value.h"
#include "core/net/gateway_address.h"
#include "core/net/http_url.h"

namespace tovi {

namespace {

// The noun forms russianCount needs to agree the model count with its number.
constexpr RussianNounForms kModelForms{"модель", "модели", "моделей"};

ConnectionReport report(ConnectionOutcome outcome, std::string detail = {}) {
    ConnectionReport out;
    out.outcome = outcome;
    out.detail = std::move(detail);
    return out;
}

// Keeps a lone "/", so "/v1/" and "/v1" compare equal while "/" stays "/".
std::string withoutTrailingSlashes(std::string target) {
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    return target;
}

// The gateway's words in a refusal: OpenAI's and Anthropic's {"error": {"message"}},
// a plain {"error": "..."} or the status reply's {"message"}.
std::string refusalWords(std::string_view body) {
    // A body that is not a JSON object gives empty words.
    auto json = parseJsonObjectText(body);
    if (!json) return {};
    // A non-text error without a text message falls through to the top-level message.
    if (const JsonValue* error = json->find("error")) {
        if (error->isText()) return trimSpace(error->asText());
        if (const JsonValue* message = error->find("message"); message && message->isText())
            return trimSpace(message->asText());
    }
    const JsonValue* message = json->find("message");
    return message && message->isText() ? trimSpace(message->asText()) : std::string();
}

}  // namespace

std::string expectedAgentAddress(ModelsForm form, std::string_view gatewayRoot) {
    // Anthropic-form agents are expected at the normalized gateway root, and OpenAI-form agents at
    // the gateway's OpenAI URL.
    return form == ModelsForm::anthropic ? normalizeGatewayRoot(gatewayRoot)
                                         : gatewayOpenAIURL(gatewayRoot);
}

bool leadsToGateway(std::string_view address, std::string_view expected) {
    const std::optional<HttpUrl> a = parseHttpUrl(trimSpaceView(address));
    const std::optional<HttpUrl> b = parseHttpUrl(trimSpaceView(expected));
    // Security, host, port and path must all agree, with the path compared without trailing
    // slashes. If either side does not parse, the result is false.
    return a && b && a->secure == b->secure && a->host == b->host && a->port == b->port &&
           withoutTrailingSlashes(a->target) == withoutTrailingSlashes(b->target);
}

std::optional<ConnectionReport> checkBeforeRequest(const AgentEndpoint& endpoint,
                                                   std::string_view connectedKey,
                                                   std::string_view gatewayRoot) {
    // Each endpoint fault maps to the outcome of the same name; only unreadable and
    // variableMissing carry a detail.
    switch (endpoint.fault) {
        case EndpointFault::none:
            break;
        case EndpointFault::notConnected:
            return report(ConnectionOutcome::notConnected);
        case EndpointFault::unreadable:
            return report(ConnectionOutcome::unreadable, endpoint.detail);
        case EndpointFault::addressMissing:
            return report(ConnectionOutcome::addressMissing);
        case EndpointFault::keyMissing:
            return report(ConnectionOutcome::keyMissing);
        case EndpointFault::variableMissing:
            return report(ConnectionOutcome::variableMissing, endpoint.detail);
    }
    // The address first: a key sent elsewhere is the worse fault, and nothing is sent there.
    if (!leadsToGateway(endpoint.address, expectedAgentAddress(endpoint.form, gatewayRoot))) {
        ConnectionReport out = report(ConnectionOutcome::addressElsewhere);
        out.address = endpoint.address;
        return out;
    }
    // The key must equal the connected key exactly, and so must alsoApiKey when it is set, so
    // surrounding spaces in a stored key make it differ.
    if (endpoint.key != connectedKey ||
        (!endpoint.alsoApiKey.empty() && endpoint.alsoApiKey != connectedKey))
        return report(ConnectionOutcome::keyDiffers);
    return std::nullopt;
}

ModelsRequest modelsRequest(const AgentEndpoint& endpoint) {
    ModelsRequest out;
    std::string base = trimSpace(endpoint.address);
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (endpoint.form == ModelsForm::openAI) {
        out.url = base + "/models";
        out.headers.push_back({"Authorization", "Bearer " + endpoint.key, true});
    } else {
        out.url = base + "/v1/models";
        if (endpoint.bearer) {
            out.headers.push_back({"Authorization", "Bearer " + endpoint.key, true});
            if (!endpoint.alsoApiKey.empty())
                out.headers.push_back({"x-api-key", endpoint.alsoApiKey, true});
        } else {
            out.headers.push_back({"x-api-key", endpoint.key, true});
        }
        // anthropic-version is sent only with Anthropic-form requests, after the key headers.
        out.headers.push_back({"anthropic-version", std::string(kAnthropicVersion)});
    }
    out.headers.push_back({"Accept", "application/json"});
    return out;
}

ConnectionReport reportFromReply(int statusCode, std::string_view body, std::int64_t milliseconds) {
    ConnectionReport out;
    out.milliseconds = milliseconds;
    // 401 and 403 are refusals carrying the gateway's words, which may be empty;
    // connectionReportText then supplies the stock refusal text.
    if (statusCode == 401 || statusCode == 403) {
        out.outcome = ConnectionOutcome::refused;
        out.detail = refusalWords(body);
        return out;
    }
    // Any other status outside 2xx fails with the gateway's words or, when there are none, with
    // the status code.
    if (statusCode < 200 || statusCode > 299) {
        out.outcome = ConnectionOutcome::failed;
        out.detail = refusalWords(body);
        if (out.detail.empty()) out.detail = "сервер вернул ошибку " + std::to_string(statusCode);
        return out;
    }
    auto json = parseJsonObjectText(body);
    const JsonValue* data = json ? json->find("data") : nullptr;
    // A 2xx reply counts as working only when it is a JSON object holding a "data" array; the
    // model count is that array's length.
    if (!data || !data->isArray()) {
        out.outcome = ConnectionOutcome::failed;
        out.detail = kUnknownReplyText;
        return out;
    }
    out.outcome = ConnectionOutcome::works;
    out.models = static_cast<std::int64_t>(data->asArray().size());
    return out;
}

std::string connectionReportText(std::string_view agentName, const ConnectionReport& r) {
    std::string out(agentName);
    out += ": ";
    // The failed outcome shows its detail alone after the name, while noAnswer adds a non-empty
    // detail in parentheses.
    switch (r.outcome) {
        case ConnectionOutcome::works:
            out += "подключение работает · " + russianCount(r.models, kModelForms) + " · " +
                   std::to_string(r.milliseconds) + " мс";
            break;
        case ConnectionOutcome::notConnected:
            out += "не подключено к шлюзу";
            break;
        case ConnectionOutcome::unreadable:
            out += "не удалось прочитать " + r.detail;
            break;
        case ConnectionOutcome::addressMissing:
            out += "адрес шлюза не найден в настройках";
            break;
        case ConnectionOutcome::keyMissing:
            out += "ключ не найден в настройках";
            break;
        case ConnectionOutcome::variableMissing:
            out += "переменная окружения " + r.detail + " не задана";
            break;
        case ConnectionOutcome::addressElsewhere:
            out += "адрес в настройках ведёт не на шлюз: " + r.address;
            break;
        case ConnectionOutcome::keyDiffers:
            out += "ключ в настройках отличается от подключённого";
            break;
        case ConnectionOutcome::refused:
            out += "шлюз отклонил ключ: ";
            out += r.detail.empty() ? std::string(kKeyRefusedText) : r.detail;
            break;
        case ConnectionOutcome::noAnswer:
            out += "нет ответа от шлюза за " + std::to_string(kConnectionCheckSeconds) + " с";
            if (!r.detail.empty()) out += " (" + r.detail + ")";
            break;
        case ConnectionOutcome::failed:
            out += r.detail;
            break;
    }
    return out;
}

}  // namespace tovi
