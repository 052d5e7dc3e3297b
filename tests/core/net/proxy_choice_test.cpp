#include "core/net/proxy_choice.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

struct ProxyCase {
    const char* url;
    ProxyEnvironment env;
    const char* proxy;  // "" for direct, nullptr for an error
};

class ProxyChoiceTest : public testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyChoiceTest, ChoosesByScheme) {
    const ProxyCase& c = GetParam();
    const auto r = chooseProxy(*parseHttpUrl(c.url), c.env);
    if (!c.proxy) {
        EXPECT_FALSE(r.ok());
    } else {
        ASSERT_TRUE(r.ok()) << r.error().text;
        EXPECT_EQ(*r, c.proxy);
    }
}

const ProxyEnvironment kBoth{"http://sp.example:3128", "hp.example:8080", ""};

ProxyEnvironment withNoProxy(const char* noProxy) {
    ProxyEnvironment env = kBoth;
    env.noProxy = noProxy;
    return env;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyChoiceTest,
    testing::Values(
        ProxyCase{"https://gw.example/", kBoth, "sp.example:3128"},
        ProxyCase{"http://gw.example/", kBoth, "hp.example:8080"},
        ProxyCase{"https://gw.example/", {"", "hp.example:8080", ""}, ""},
        ProxyCase{"http://gw.example/", {" ", "", ""}, ""},
        ProxyCase{"http://gw.example/", {"", "http://user:pw@hp.example/", ""}, "hp.example:80"},
        ProxyCase{"https://localhost:8443/", kBoth, ""},
        ProxyCase{"https://127.0.0.5/", kBoth, ""},
        ProxyCase{"https://[::1]/", kBoth, ""},
        ProxyCase{"https://gw.example/", withNoProxy("*"), ""},
        ProxyCase{"https://gw.example/", withNoProxy("other.example, GW.EXAMPLE"), ""},
        ProxyCase{"https://api.gw.example/", withNoProxy("gw.example"), ""},
        ProxyCase{"https://evilgw.example/", withNoProxy("gw.example"), "sp.example:3128"},
        ProxyCase{"https://gw.example/", withNoProxy(".gw.example"), "sp.example:3128"},
        ProxyCase{"https://api.gw.example/", withNoProxy("*.gw.example"), ""},
        ProxyCase{"https://gw.example/", withNoProxy("gw.example:443"), ""},
        ProxyCase{"https://gw.example:8443/", withNoProxy("gw.example:443"), "sp.example:3128"},
        ProxyCase{"https://10.1.2.3/", withNoProxy("10.0.0.0/8"), ""},
        ProxyCase{"https://11.1.2.3/", withNoProxy("10.0.0.0/8"), "sp.example:3128"},
        ProxyCase{"https://10.1.2.3/", withNoProxy("10.1.2.3"), ""},
        ProxyCase{"https://gw.example/", {"socks5://sp.example:1080", "", ""}, nullptr},
        ProxyCase{"https://gw.example/", {"https://sp.example", "", ""}, nullptr}));

TEST(ProxyCredentialsTest, ComeFromTheSettingThatApplies) {
    struct Case {
        const char* url;
        ProxyEnvironment env;
        ProxyCredentials expected;
    };
    const Case cases[] = {
        {"https://gw.example/", {" http://user:pa%40ss@sp.example:3128/ ", "", ""}, {"user", "pa@ss"}},
        {"http://gw.example/", {"http://a:b@sp.example", "ivan%20p:p:w@hp.example:8080", ""}, {"ivan p", "p:w"}},
        {"https://gw.example/", {"user@sp.example:3128", "", ""}, {"user", ""}},
        {"https://gw.example/", {"http://sp.example:3128", "http://u:p@hp.example", ""}, {"", ""}},
        {"https://gw.example/", {"", "", ""}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const ProxyCredentials got = proxyCredentials(*parseHttpUrl(c.url), c.env);
        EXPECT_EQ(got.user, c.expected.user);
        EXPECT_EQ(got.password, c.expected.password);
    }
}

}  // namespace
}  // namespace tovi
