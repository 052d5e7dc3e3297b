#include "core/connection/connection_report.h"

#include <gtest/gtest.h>

#include <string>

namespace tovi {
namespace {

constexpr char kKey[] = "tovi-test-key-0001";

AgentEndpoint at(ModelsForm form, std::string address, std::string key = kKey) {
    AgentEndpoint e;
    e.form = form;
    e.address = std::move(address);
    e.key = std::move(key);
    return e;
}

AgentEndpoint faulty(EndpointFault fault, std::string detail = {}) {
    AgentEndpoint e;
    e.fault = fault;
    e.detail = std::move(detail);
    return e;
}

TEST(ConnectionReportTest, DecidesBeforeAnyRequest) {
    AgentEndpoint twoKeys = at(ModelsForm::anthropic, "https://gw.example");
    twoKeys.alsoApiKey = "stale";
    struct Case {
        const char* name;
        AgentEndpoint endpoint;
        std::string root;
        std::optional<ConnectionOutcome> outcome;  // nothing: the request may go
    };
    const Case cases[] = {
        {"OpenAI form at the gateway",
         at(ModelsForm::openAI, "https://gw.example/v1"),
         "https://gw.example",
         {}},
        {"letter case of scheme and host, a trailing slash",
         at(ModelsForm::openAI, "HTTPS://GW.example/v1/"),
         "https://gw.example/",
         {}},
        {"Anthropic form at the root",
         at(ModelsForm::anthropic, "https://gw.example"),
         "https://gw.example",
         {}},
        {"explicit default port",
         at(ModelsForm::anthropic, "https://gw.example:443"),
         "https://gw.example",
         {}},
        {"dev root over http",
         at(ModelsForm::openAI, "http://127.0.0.1:8787/v1"),
         "http://127.0.0.1:8787",
         {}},
        {"another host", at(ModelsForm::openAI, "https://api.openai.com/v1"), "https://gw.example",
         ConnectionOutcome::addressElsewhere},
        {"a host that merely ends like the gateway",
         at(ModelsForm::openAI, "https://evilgw.example/v1"), "https://gw.example",
         ConnectionOutcome::addressElsewhere},
        {"the gateway as a user name", at(ModelsForm::openAI, "https://gw.example@evil.example/v1"),
         "https://gw.example", ConnectionOutcome::addressElsewhere},
        {"another port", at(ModelsForm::openAI, "https://gw.example:8443/v1"), "https://gw.example",
         ConnectionOutcome::addressElsewhere},
        {"plain http to an https gateway", at(ModelsForm::openAI, "http://gw.example/v1"),
         "https://gw.example", ConnectionOutcome::addressElsewhere},
        {"OpenAI address without /v1", at(ModelsForm::openAI, "https://gw.example"),
         "https://gw.example", ConnectionOutcome::addressElsewhere},
        {"not an address", at(ModelsForm::openAI, "gw.example/v1"), "https://gw.example",
         ConnectionOutcome::addressElsewhere},
        {"key differs", at(ModelsForm::openAI, "https://gw.example/v1", "other-key-000"),
         "https://gw.example", ConnectionOutcome::keyDiffers},
        {"second key differs", twoKeys, "https://gw.example", ConnectionOutcome::keyDiffers},
        {"address checked before the key", at(ModelsForm::openAI, "https://x.example/v1", "other"),
         "https://gw.example", ConnectionOutcome::addressElsewhere},
        {"not connected", faulty(EndpointFault::notConnected), "https://gw.example",
         ConnectionOutcome::notConnected},
        {"key missing", faulty(EndpointFault::keyMissing), "https://gw.example",
         ConnectionOutcome::keyMissing},
        {"variable missing", faulty(EndpointFault::variableMissing, "TOVIHUB_API_KEY"),
         "https://gw.example", ConnectionOutcome::variableMissing},
    };
    for (const Case& c : cases) {
        const std::optional<ConnectionReport> got = checkBeforeRequest(c.endpoint, kKey, c.root);
        ASSERT_EQ(got.has_value(), c.outcome.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->outcome, *c.outcome) << c.name;
        }
    }
}

TEST(ConnectionReportTest, BuildsTheRequestTheAgentSends) {
    AgentEndpoint apiKeyOnly = at(ModelsForm::anthropic, "https://gw.example/");
    apiKeyOnly.bearer = false;
    AgentEndpoint both = at(ModelsForm::anthropic, "https://gw.example");
    both.alsoApiKey = kKey;
    struct Case {
        AgentEndpoint endpoint;
        std::string url;
        std::string headers;  // name=value[*] joined with "; ", * marking a credential
    };
    const Case cases[] = {
        {at(ModelsForm::openAI, "https://gw.example/v1/"), "https://gw.example/v1/models",
         "Authorization=Bearer tovi-test-key-0001*; Accept=application/json"},
        {apiKeyOnly, "https://gw.example/v1/models",
         "x-api-key=tovi-test-key-0001*; anthropic-version=2023-06-01; Accept=application/json"},
        {both, "https://gw.example/v1/models",
         "Authorization=Bearer tovi-test-key-0001*; x-api-key=tovi-test-key-0001*; "
         "anthropic-version=2023-06-01; "
         "Accept=application/json"},
    };
    for (const Case& c : cases) {
        const ModelsRequest r = modelsRequest(c.endpoint);
        EXPECT_EQ(r.url, c.url);
        std::string headers;
        for (const auto& h : r.headers)
            headers +=
                (headers.empty() ? "" : "; ") + h.name + "=" + h.value + (h.credential ? "*" : "");
        EXPECT_EQ(headers, c.headers) << c.url;
    }
}

TEST(ConnectionReportTest, ReadsTheGatewayReply) {
    struct Case {
        int status;
        std::string body;
        ConnectionOutcome outcome;
        std::int64_t models;
        std::string detail;
    };
    const Case cases[] = {
        {200, R"({"object": "list", "data": [{"id": "a"}, {"id": "b"}]})", ConnectionOutcome::works,
         2, ""},
        {200, R"({"data": []})", ConnectionOutcome::works, 0, ""},
        {200, R"({"models": []})", ConnectionOutcome::failed, 0,
         "сервер вернул неизвестный формат ответа"},
        {200, "<html>", ConnectionOutcome::failed, 0, "сервер вернул неизвестный формат ответа"},
        {401, R"({"error": {"message": "ключ доступа не найден или отключён", "type": "x"}})",
         ConnectionOutcome::refused, 0, "ключ доступа не найден или отключён"},
        {403, R"({"message": "ключ заблокирован"})", ConnectionOutcome::refused, 0,
         "ключ заблокирован"},
        {401, R"({"error": "invalid key"})", ConnectionOutcome::refused, 0, "invalid key"},
        {401, "Unauthorized", ConnectionOutcome::refused, 0, ""},
        {404, "not found", ConnectionOutcome::failed, 0, "сервер вернул ошибку 404"},
        {500, R"({"error": {"message": "упал"}})", ConnectionOutcome::failed, 0, "упал"},
    };
    for (const Case& c : cases) {
        const ConnectionReport r = reportFromReply(c.status, c.body, 140);
        EXPECT_EQ(r.outcome, c.outcome) << c.status << " " << c.body;
        EXPECT_EQ(r.models, c.models) << c.body;
        EXPECT_EQ(r.detail, c.detail) << c.body;
        EXPECT_EQ(r.milliseconds, 140);
    }
}

TEST(ConnectionReportTest, TellsTheOutcomeInOneLine) {
    const auto made = [](ConnectionOutcome outcome, std::string detail = {},
                         std::int64_t models = 0, std::int64_t ms = 0, std::string address = {}) {
        ConnectionReport r;
        r.outcome = outcome;
        r.detail = std::move(detail);
        r.models = models;
        r.milliseconds = ms;
        r.address = std::move(address);
        return r;
    };
    struct Case {
        ConnectionReport report;
        const char* text;
    };
    const Case cases[] = {
        {made(ConnectionOutcome::works, {}, 12, 140),
         "Codex CLI: подключение работает · 12 моделей · 140 мс"},
        {made(ConnectionOutcome::works, {}, 1, 9),
         "Codex CLI: подключение работает · 1 модель · 9 мс"},
        {made(ConnectionOutcome::works, {}, 3, 1500),
         "Codex CLI: подключение работает · 3 модели · 1500 мс"},
        {made(ConnectionOutcome::notConnected), "Codex CLI: не подключено к шлюзу"},
        {made(ConnectionOutcome::unreadable, "config.toml"),
         "Codex CLI: не удалось прочитать config.toml"},
        {made(ConnectionOutcome::addressMissing), "Codex CLI: адрес шлюза не найден в настройках"},
        {made(ConnectionOutcome::keyMissing), "Codex CLI: ключ не найден в настройках"},
        {made(ConnectionOutcome::variableMissing, "TOVIHUB_API_KEY"),
         "Codex CLI: переменная окружения TOVIHUB_API_KEY не задана"},
        {made(ConnectionOutcome::addressElsewhere, {}, 0, 0, "https://api.openai.com/v1"),
         "Codex CLI: адрес в настройках ведёт не на шлюз: https://api.openai.com/v1"},
        {made(ConnectionOutcome::keyDiffers),
         "Codex CLI: ключ в настройках отличается от подключённого"},
        {made(ConnectionOutcome::refused, "ключ доступа не найден или отключён"),
         "Codex CLI: шлюз отклонил ключ: ключ доступа не найден или отключён"},
        {made(ConnectionOutcome::refused),
         "Codex CLI: шлюз отклонил ключ: неверный или отключённый ключ"},
        {made(ConnectionOutcome::noAnswer, "Истекло время ожидания операции"),
         "Codex CLI: нет ответа от шлюза за 12 с (Истекло время ожидания операции)"},
        {made(ConnectionOutcome::failed, "сервер вернул ошибку 404"),
         "Codex CLI: сервер вернул ошибку 404"},
    };
    for (const Case& c : cases) EXPECT_EQ(connectionReportText("Codex CLI", c.report), c.text);
}

}  // namespace
}  // namespace tovi
