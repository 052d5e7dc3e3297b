#include "core/net/server_root.h"

#include <gtest/gtest.h>

#include "build_settings.h"

namespace tovi {
namespace {

struct RootCase {
    const char* devMode;
    const char* serverUrl;
    const char* root;  // nullptr: the default root of the build
};

class ServerRootTest : public testing::TestWithParam<RootCase> {};

TEST_P(ServerRootTest, HonoursTheOverrideOnlyInDevMode) {
    const RootCase& c = GetParam();
    EXPECT_EQ(chooseServerRoot(c.devMode, c.serverUrl),
              c.root ? c.root : settings::kDefaultGatewayRoot);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerRootTest,
    testing::Values(RootCase{"1", "http://localhost:8080", "http://localhost:8080"},
                    RootCase{"1", "", nullptr},
                    RootCase{"1", "   \t ", nullptr},
                    RootCase{"", "http://localhost:8080", nullptr},
                    RootCase{"true", "http://localhost:8080", nullptr},
                    RootCase{"01", "http://localhost:8080", nullptr},
                    RootCase{"1 ", "http://localhost:8080", nullptr},
                    RootCase{"1", " gw.example/base// ", "https://gw.example/base"},
                    RootCase{"1", "HTTPS://GW.example/", "HTTPS://GW.example"},
                    RootCase{"1", "Http://gw.example", "Http://gw.example"}));

TEST(NormalizeServerRootTest, AddsHttpsOnlyWhenNoSchemeIsWritten) {
    EXPECT_EQ(normalizeServerRoot("gw.example"), "https://gw.example");
    EXPECT_EQ(normalizeServerRoot(" http://gw.example/api// "), "http://gw.example/api");
    EXPECT_EQ(normalizeServerRoot("ftp://gw.example"), "https://ftp://gw.example");
    EXPECT_EQ(normalizeServerRoot("https:/gw.example"), "https://https:/gw.example");
}

TEST(DefaultGatewayRootTest, IsHttpsWithoutTrailingSlash) {
    const std::string root = settings::kDefaultGatewayRoot;
    EXPECT_EQ(root.rfind("https://", 0), 0u);
    EXPECT_NE(root.back(), '/');
}

}  // namespace
}  // namespace tovi
