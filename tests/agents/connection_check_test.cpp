#include "agents/connection_check.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../account/test_gateway.h"
#include "../support/scoped_registry_value.h"
#include "agent_profile_fixture.h"
#include "agents/configure.h"
#include "platform/environment.h"

namespace tovi::agents {
namespace {

namespace gw = tovi::testing_gateway;
using testing_support::AgentProfileTest;

constexpr int kGatewayModels = 12;  // the test gateway's list

// The gateway's words travel in the address, escaped.
std::string escaped(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

class ConnectionCheckTest : public AgentProfileTest {
  protected:
    void SetUp() override {
        AgentProfileTest::SetUp();
        ASSERT_TRUE(gw::available())
            << "the test gateway is not running (tools/with-test-gateway.sh)";
    }

    // The key variable of a newly started Codex, put back after the test.
    testing_support::ScopedRegistryValue keyVariable{HKEY_CURRENT_USER, L"Environment",
                                                     L"TOVIHUB_API_KEY"};
    const std::string tag = gw::freshTag();

    std::string root(const std::string& scenario, const std::string& host = "localhost") const {
        return "http://" + host + ":" + std::to_string(gw::httpPort()) + "/" + tag + "/" + scenario;
    }
};

TEST_F(ConnectionCheckTest, ReportsWhatTheAgentsOwnRequestGets) {
    struct Case {
        const char* agent;
        std::string connectRoot;  // what the files were connected with
        std::string connectKey;
        std::string checkRoot;  // the gateway the Client uses now
        ConnectionOutcome outcome;
        std::string detail;
        bool requestSent;
    };
    const std::string works = root(std::string("models:") + kKey);
    const Case cases[] = {
        {"claude", works, kKey, works, ConnectionOutcome::works, "", true},
        {"claude-desktop", works, kKey, works, ConnectionOutcome::works, "", true},
        {"codex-cli", works, kKey, works, ConnectionOutcome::works, "", true},
        {"grok", works, kKey, works, ConnectionOutcome::works, "", true},
        {"hermes", works, kKey, works, ConnectionOutcome::works, "", true},
        {"openclaw", works, kKey, works, ConnectionOutcome::works, "", true},
        {"claude", works, "tk-other-0123456789", works, ConnectionOutcome::keyDiffers, "", false},
        {"grok", root("refuse:" + escaped("ключ отключён продавцом")), kKey,
         root("refuse:" + escaped("ключ отключён продавцом")), ConnectionOutcome::refused,
         "ключ отключён продавцом", true},
        {"claude", root("refuse:403,"), kKey, root("refuse:403,"), ConnectionOutcome::refused,
         "ключ доступа не найден", true},
        {"hermes", root("models", "127.0.0.2"), kKey, root("models"),
         ConnectionOutcome::addressElsewhere, "", false},
        {"claude", root("models", "127.0.0.2"), kKey, root("models"),
         ConnectionOutcome::addressElsewhere, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.agent) + " " + c.connectRoot);
        const std::size_t before = gw::received(tag).size();
        ASSERT_TRUE(configureAgent(c.agent, c.connectKey, c.connectRoot).ok());
        const Result<ConnectionReport> report = checkAgentConnection(c.agent, kKey, c.checkRoot);
        ASSERT_TRUE(report.ok()) << report.error().text;
        EXPECT_EQ(report->outcome, c.outcome) << connectionReportText(c.agent, *report);
        EXPECT_EQ(report->detail, c.detail);
        if (c.outcome == ConnectionOutcome::works) {
            EXPECT_EQ(report->models, kGatewayModels);
        }
        if (c.outcome == ConnectionOutcome::addressElsewhere) {
            EXPECT_EQ(report->address.rfind("http://127.0.0.2:", 0), 0u) << report->address;
        }
        const nlohmann::json log = gw::received(tag);
        EXPECT_EQ(log.size(), before + (c.requestSent ? 1 : 0));
        if (!c.requestSent || log.size() != before + 1) continue;
        const nlohmann::json& request = log.back();
        EXPECT_EQ(request.at("path").get<std::string>().substr(
                      request.at("path").get<std::string>().size() - 10),
                  "/v1/models");
        // Claude Code sends both of its variables; Claude Desktop's profile says bearer.
        const std::string agent = c.agent;
        const bool anthropic = agent == "claude" || agent == "claude-desktop";
        EXPECT_EQ(gw::header(request, "Authorization"), std::string("Bearer ") + kKey);
        EXPECT_EQ(gw::header(request, "x-api-key"), agent == "claude" ? kKey : "");
        EXPECT_EQ(gw::header(request, "anthropic-version").empty(), !anthropic);
    }
}

TEST_F(ConnectionCheckTest, CodexKeyIsTheOneANewlyStartedCodexSees) {
    const std::string gateway = root(std::string("models:") + kKey);
    ASSERT_TRUE(configureAgent("codex-cli", kKey, gateway).ok());
    // This process still has the variable; a new Codex reads the user's, changed since.
    ASSERT_TRUE(platform::setEnv("TOVIHUB_API_KEY", kKey));
    struct Case {
        std::optional<std::string> registry;
        ConnectionOutcome outcome;
        std::string text;
    };
    const Case cases[] = {
        {"tk-changed-0123456789", ConnectionOutcome::keyDiffers,
         "Codex CLI: ключ в настройках отличается от подключённого"},
        {std::nullopt, ConnectionOutcome::variableMissing,
         "Codex CLI: переменная окружения TOVIHUB_API_KEY не задана"},
        {std::string(kKey), ConnectionOutcome::works, ""},
    };
    for (const Case& c : cases) {
        if (c.registry)
            keyVariable.setExpandable(*c.registry);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"TOVIHUB_API_KEY");
        const Result<ConnectionReport> report = checkAgentConnection("codex-cli", kKey, gateway);
        ASSERT_TRUE(report.ok());
        EXPECT_EQ(report->outcome, c.outcome) << c.registry.value_or("(none)");
        if (!c.text.empty()) {
            EXPECT_EQ(connectionReportText("Codex CLI", *report), c.text);
        }
    }
}

TEST_F(ConnectionCheckTest, KeyStaysWithTheGatewayOnARedirectElsewhere) {
    const std::string gateway = root("hop:127.0.0.2");
    ASSERT_TRUE(configureAgent("claude", kKey, gateway).ok());
    const Result<ConnectionReport> report = checkAgentConnection("claude", kKey, gateway);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->outcome, ConnectionOutcome::refused);
    const nlohmann::json log = gw::received(tag);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].at("server"), "http-other");
    EXPECT_EQ(gw::header(log[1], "Authorization"), "");
    EXPECT_EQ(gw::header(log[1], "x-api-key"), "");
}

TEST_F(ConnectionCheckTest, SilentGatewayAndNoFiles) {
    const Result<ConnectionReport> none = checkAgentConnection("hermes", kKey, root("models"));
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(connectionReportText("Hermes", *none), "Hermes: не подключено к шлюзу");

    EXPECT_EQ(checkAgentConnection("nobody", kKey, root("models")).error().text, kUnknownAgentText);

    const std::string silent = root("hang:20");
    ASSERT_TRUE(configureAgent("codex-cli", kKey, silent).ok());
    const Result<ConnectionReport> report = checkAgentConnection("codex-cli", kKey, silent);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->outcome, ConnectionOutcome::noAnswer)
        << connectionReportText("Codex CLI", *report);
    EXPECT_EQ(connectionReportText("Codex CLI", *report)
                  .rfind("Codex CLI: нет ответа от шлюза за 12 с", 0),
              0u);
}

}  // namespace
}  // namespace tovi::agents
