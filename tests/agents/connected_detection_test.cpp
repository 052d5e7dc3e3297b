// The agent row shows "connected" right after a connect: detection sees what
// configureAgent wrote.
#include <gtest/gtest.h>

#include "agent_profile_fixture.h"
#include "agents/configure.h"
#include "agents/detection.h"
#include "build_settings.h"
#include "platform/environment.h"
#include "platform/user_environment.h"

namespace tovi::agents {
namespace {

using testing_support::AgentProfileTest;

class ConnectedDetectionTest : public AgentProfileTest {};

TEST_F(ConnectedDetectionTest, ClaudeDesktopIsConnectedThroughItsAppliedProfile) {
    EXPECT_FALSE(detectOneAgentByID("claude-desktop").Configured);
    ASSERT_TRUE(configureAgent("claude-desktop", kKey, "https://api.tovihub.ru"));
    EXPECT_TRUE(detectOneAgentByID("claude-desktop").Configured);

    // Another saved configuration applied instead: not ours any more.
    dir.put("local\\Claude-3p\\configLibrary\\_meta.json", R"({"appliedId": "other"})");
    EXPECT_FALSE(detectOneAgentByID("claude-desktop").Configured);
}

TEST_F(ConnectedDetectionTest, AnAgentConnectedUnderADevelopmentOverrideIsConnected) {
    ASSERT_TRUE(platform::setEnv("TOVIHUB_DEV_MODE", "1"));
    ASSERT_TRUE(platform::setEnv("TOVIHUB_SERVER_URL", "http://localhost:18080"));
    // Claude Code's settings name the gateway's address only, not the key variable.
    ASSERT_TRUE(configureAgent("claude", kKey, "http://localhost:18080"));
    EXPECT_TRUE(detectOneAgentByID("claude").Configured);
    ASSERT_TRUE(configureAgent("claude-desktop", kKey, "http://localhost:18080"));
    EXPECT_TRUE(detectOneAgentByID("claude-desktop").Configured);

    ASSERT_TRUE(platform::setEnv("TOVIHUB_DEV_MODE", "0"));
    EXPECT_FALSE(detectOneAgentByID("claude").Configured);
}

// Detection reads back which key each connected agent sends: the one its files
// hold, for Codex the variable as HKCU\Environment holds it and auth.json's key.
TEST_F(ConnectedDetectionTest, TellsWhichKeyEachConnectedAgentSends) {
    constexpr char kOld[] = "tovi-old-key-0001";
    constexpr char kNew[] = "tovi-new-key-0002";
    const std::string root = settings::kDefaultGatewayRoot;
    for (const char* id : {"claude", "claude-desktop", "codex-cli", "grok", "openclaw", "hermes"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(configureAgent(id, kOld, root));
        const AgentState state = detectOneAgentByID(id);
        ASSERT_TRUE(state.Configured);
        EXPECT_EQ(rowKey(state.Held, kOld, KeyRefusals{}), RowKey::current);
        EXPECT_EQ(rowKey(state.Held, kNew, KeyRefusals{}), RowKey::other);
        const std::optional<Agent> agent = agentByID(id);
        ASSERT_TRUE(agent);
        EXPECT_EQ(detectConnection(*agent).Held, state.Held);
    }

    // Codex: the variable and auth.json each count.
    const std::optional<Agent> codex = agentByID("codex-cli");
    ASSERT_TRUE(codex);
    struct Case {
        const char* name;
        const char* variable;  // nullptr: deleted
        RowKey row;            // with kOld stored
    };
    const Case cases[] = {
        {"variable deleted", nullptr, RowKey::other},
        {"variable set to another key", kNew, RowKey::other},
        {"variable back to the key connected", kOld, RowKey::current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.variable) {
            ASSERT_TRUE(platform::setUserEnv("TOVIHUB_API_KEY", c.variable));
        } else {
            ASSERT_TRUE(platform::deleteUserEnv("TOVIHUB_API_KEY"));
        }
        EXPECT_EQ(rowKey(detectConnection(*codex).Held, kOld, KeyRefusals{}), c.row);
    }
    // auth.json edited to another key while the variable holds the connected one.
    dir.put("home\\.codex\\auth.json", R"({"OPENAI_API_KEY": "tovi-new-key-0002"})");
    EXPECT_EQ(rowKey(detectConnection(*codex).Held, kOld, KeyRefusals{}), RowKey::other);
    (void)platform::deleteUserEnv("TOVIHUB_API_KEY");
}

}  // namespace
}  // namespace tovi::agents
