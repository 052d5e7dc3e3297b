#include "core/config/agent_configured.h"

#include <gtest/gtest.h>

#include "core/base/hex.h"

namespace tovi {
namespace {

TEST(AgentConfiguredTest, HostNameOfAnAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.tovihub.ru", "api.tovihub.ru"},
        {"https://API.ToviHub.ru:8443/v1?x#y", "api.tovihub.ru"},
        {"https://user:pw@gw.example/", "gw.example"},
        {"https://[::1]:443/", "::1"},
        {"api.tovihub.ru", ""},
        {"https://", ""},
    };
    for (const auto& [address, host] : cases) EXPECT_EQ(addressHostName(address), host) << address;
}

TEST(AgentConfiguredTest, ConfigurationMentionsTheGatewayOrTheKeyVariable) {
    EXPECT_TRUE(mentionsGateway("base_url = \"https://API.TOVIHUB.RU/v1\"", "api.tovihub.ru"));
    EXPECT_TRUE(mentionsGateway("env_key = \"TOVIHUB_API_KEY\"", "api.tovihub.ru"));
    EXPECT_TRUE(mentionsGateway("{\"env\":{\"Tovihub_Api_Key\":1}}", ""));
    EXPECT_FALSE(mentionsGateway("base_url = \"https://api.openai.com\"", "api.tovihub.ru"));
    EXPECT_FALSE(mentionsGateway("anything", ""));
    EXPECT_TRUE(mentionsGateway("url: https://ШЛЮЗ.рф", "шлюз.рф"));
}

TEST(AgentConfiguredTest, Sha256HexComparison) {
    EXPECT_EQ(hexLower(std::string("\x00\x9f\xff", 3)), "009fff");
    const std::string digest(64, 'a');
    EXPECT_TRUE(matchesSha256Hex(" " + std::string(64, 'A') + "\n", digest));
    EXPECT_FALSE(matchesSha256Hex("", digest));
    EXPECT_FALSE(matchesSha256Hex(std::string(63, 'a'), digest.substr(0, 63)));
    EXPECT_FALSE(matchesSha256Hex(std::string(64, 'g'), std::string(64, 'g')));
    EXPECT_FALSE(matchesSha256Hex(std::string(64, 'b'), digest));
}

}  // namespace
}  // namespace tovi
