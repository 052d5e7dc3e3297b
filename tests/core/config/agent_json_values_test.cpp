#include "core/config/agent_json_values.h"

#include <gtest/gtest.h>

#include "core/config/json_value.h"

namespace tovi {
namespace {

TEST(ClaudeDesktopLibrary, AppliedOnlyWhenTheRecordNamesTheProfile) {
    EXPECT_TRUE(isClaudeDesktopProfileApplied(
        R"({"appliedId": "00000000-0000-4000-8000-000000f0a001", "entries": []})"));
    EXPECT_FALSE(isClaudeDesktopProfileApplied(R"({"appliedId": "other"})"));
    EXPECT_FALSE(isClaudeDesktopProfileApplied(R"({"appliedId": null})"));
    EXPECT_FALSE(isClaudeDesktopProfileApplied("not json"));
    EXPECT_FALSE(isClaudeDesktopProfileApplied(""));
}

TEST(ClaudeDesktopLibrary, ThirdPartyModeOnlyWhenTheConfigSaysSo) {
    EXPECT_TRUE(isThirdPartyDeployment(R"({"deploymentMode": "3p", "mcpServers": {}})"));
    EXPECT_FALSE(isThirdPartyDeployment(R"({"deploymentMode": "1p"})"));
    EXPECT_FALSE(isThirdPartyDeployment(R"({"deploymentMode": ["3p"]})"));
    EXPECT_FALSE(isThirdPartyDeployment("{}"));
    EXPECT_FALSE(isThirdPartyDeployment("3p"));
}

TEST(ClaudeDesktopLibrary, ARecordThatIsNotAnObjectIsRefused) {
    EXPECT_FALSE(composeClaudeDesktopLibraryMeta("[1]"));
    EXPECT_FALSE(composeClaudeDesktopProfile("{,}", "https://gw.example", "k"));
    EXPECT_FALSE(composeOpenClawJSON("\xEF\xBB\xBF{}", "https://gw.example", "k"));
}

// OpenClaw does not start with a top-level "providers": one that holds nothing of
// the user's goes (the refusal table holds those that do).
TEST(OpenClawJSON, DropsATopLevelProvidersThatHoldsNothing) {
    for (const char* text :
         {R"({"providers": {}, "theme": "dark"})", R"({"providers": null})", R"({"providers": []})",
          R"({"providers": ""})", R"({"providers": {"tovihub": {"baseUrl": "https://old/v1"}}})"}) {
        SCOPED_TRACE(text);
        auto written = composeOpenClawJSON(text, "https://gw.example", "tk-0123456789ab");
        ASSERT_TRUE(written.ok()) << written.error().text;
        auto config = parseJsonObjectText(*written);
        ASSERT_TRUE(config.ok());
        EXPECT_EQ(config->find("providers"), nullptr);
        EXPECT_NE(config->find("models"), nullptr);
    }
}

}  // namespace
}  // namespace tovi
