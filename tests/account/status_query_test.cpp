#include "account/status_query.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "build_settings.h"
#include "core/account/personal_key.h"
#include "platform/environment.h"
#include "test_gateway.h"

namespace tovi::account {
namespace {

namespace gw = testing_gateway;

constexpr char kKey[] = "sk-test-0123456789abcdef";

class GatewayTest : public testing::Test {
protected:
    void SetUp() override {
        // A gateway that failed to start must not leave these tests unrun and green.
        ASSERT_TRUE(gw::available()) << "the test gateway is not running (tools/with-test-gateway.sh)";
        tag_ = gw::freshTag();
    }
    std::string http(const std::string& scenario) const {
        return gw::root("http", gw::httpPort(), tag_, scenario);
    }
    std::string tag_;
};

struct ScenarioCase {
    const char* name;
    const char* scenario;
    const char* error;  // nullptr: the record comes back
    bool refused;       // the gateway declined the key itself
};

class ScenarioTest : public GatewayTest, public testing::WithParamInterface<ScenarioCase> {};

TEST_P(ScenarioTest, GivesRecordOrUserTextAndTellsARefusal) {
    const ScenarioCase& c = GetParam();
    const KeyAnswer a = queryKeyAt(http(c.scenario), kKey);
    const auto& r = a.reply;
    if (!c.error) {
        ASSERT_TRUE(r.ok()) << r.error().text;
        EXPECT_TRUE(r->OK);
    } else {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().text, c.error);
    }
    EXPECT_EQ(a.refused, c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ScenarioTest,
    testing::Values(
        ScenarioCase{"Full", "full", nullptr, false},
        ScenarioCase{"OkFalse", "notok", "сервер вернул ошибку 200", true},
        ScenarioCase{"Empty401", "empty:401", kKeyRefusedText, true},
        ScenarioCase{"Empty403", "empty:403", kKeyRefusedText, true},
        ScenarioCase{"Message401", "message:401,ключ отозван продавцом", "ключ отозван продавцом",
                     true},
        ScenarioCase{"Html401", "html:401", kUnknownReplyText, false},
        ScenarioCase{"Message500", "message:500,сбой на сервере", "сбой на сервере", false},
        ScenarioCase{"Over2MiB", "huge", kUnknownReplyText, false},
        ScenarioCase{"WholeObjectWithin2MiB", "justfits", nullptr, false},
        ScenarioCase{"QuotedNumber", "quoted", kUnknownReplyText, false},
        ScenarioCase{"RedirectWithoutLocation", "nolocation", "сервер вернул ошибку 302", false},
        ScenarioCase{"Empty404", "empty:404", "сервер вернул ошибку 404", false},
        ScenarioCase{"RedirectSameHost", "relative:307", nullptr, false},
        ScenarioCase{"TenRedirects", "chain:10", nullptr, false},
        ScenarioCase{"ElevenRedirects", "chain:11", kNoConnectionText, false}),
    [](const testing::TestParamInfo<ScenarioCase>& tested) {
        return std::string(tested.param.name);
    });

TEST_F(GatewayTest, FullReplyFillsTheRecordAndCarriesTheThreeHeaders) {
    const auto r = queryStatusAt(http("full"), kKey);
    ASSERT_TRUE(r.ok()) << r.error().text;
    EXPECT_EQ(r->Name, "Тестовый аккаунт");
    EXPECT_EQ(r->Status, "active");
    EXPECT_EQ(r->Quota, 50);
    EXPECT_EQ(r->QuotaUsed, 12.5);
    EXPECT_EQ(r->Available, 37.5);
    EXPECT_FALSE(r->Unlimited);
    EXPECT_EQ(r->ExpiresAt, "2030-01-02T03:04:05Z");

    const auto log = gw::received(tag_);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["path"], "/" + tag_ + "/full/tovihub/status");
    EXPECT_EQ(gw::header(log[0], "Authorization"), std::string("Bearer ") + kKey);
    EXPECT_EQ(gw::header(log[0], "Accept"), "application/json");
    EXPECT_EQ(gw::header(log[0], "User-Agent"), std::string("tovi.hub/") + settings::kClientVersion);
}

TEST_F(GatewayTest, MembersInOtherCaseAndNullMembersAreRead) {
    auto r = queryStatusAt(http("cases"), kKey);
    ASSERT_TRUE(r.ok()) << r.error().text;
    EXPECT_EQ(r->Name, "Регистр");
    EXPECT_EQ(r->QuotaUsed, 2.5);
    EXPECT_EQ(r->ExpiresAt, "2031-01-01T00:00:00Z");

    r = queryStatusAt(http("nulls"), kKey);
    ASSERT_TRUE(r.ok()) << r.error().text;
    EXPECT_EQ(r->Name, "");
    EXPECT_EQ(r->Quota, 0);
    EXPECT_EQ(r->ExpiresAt, "");
}

TEST_F(GatewayTest, InvalidKeyNeverReachesTheNetwork) {
    for (const char* key : {"", "short-key", "sk-test 0123456789", "sk-test-\"0123456789"}) {
        const auto r = queryStatusAt(http("full"), key);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().text, kNoConnectionText);
    }
    EXPECT_EQ(gw::received(tag_).size(), 0u);
}

TEST_F(GatewayTest, EffectiveRootComesFromTheEnvironmentOnEveryCall) {
    ASSERT_TRUE(platform::setEnv("TOVIHUB_DEV_MODE", "1"));
    ASSERT_TRUE(platform::setEnv("TOVIHUB_SERVER_URL", "  " + http("full") + "//  "));
    const auto r = queryStatus(kKey);
    EXPECT_TRUE(r.ok()) << r.error().text;
    const auto log = gw::received(tag_);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["path"], "/" + tag_ + "/full/tovihub/status");

    ASSERT_TRUE(platform::setEnv("TOVIHUB_SERVER_URL", "gw.example/base/"));
    EXPECT_EQ(effectiveServerRoot(), "https://gw.example/base");
    ASSERT_TRUE(platform::setEnv("TOVIHUB_DEV_MODE", "true"));
    EXPECT_EQ(effectiveServerRoot(), settings::kDefaultGatewayRoot);
    ASSERT_TRUE(platform::unsetEnv("TOVIHUB_DEV_MODE"));
    ASSERT_TRUE(platform::unsetEnv("TOVIHUB_SERVER_URL"));
    EXPECT_EQ(effectiveServerRoot(), settings::kDefaultGatewayRoot);
}

TEST_F(GatewayTest, MalformedAddressGivesThePlatformText) {
    const auto r = queryStatusAt("https://bad host", kKey);
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().text.empty());
    for (const char* fixed : {kNoConnectionText, kBodyUnreadableText, kUnknownReplyText})
        EXPECT_NE(r.error().text, fixed);
}

TEST_F(GatewayTest, NothingListeningMeansNoConnection) {
    const auto r = queryStatusAt("http://127.0.0.1:1/x", kKey);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text, kNoConnectionText);
}

TEST_F(GatewayTest, CertificatesAreValidated) {
    ASSERT_TRUE(gw::trustTestCa());
    const auto trusted = queryStatusAt(gw::root("https", gw::httpsPort(), tag_, "full"), kKey);
    EXPECT_TRUE(trusted.ok()) << trusted.error().text;
    const auto selfSigned =
        queryStatusAt(gw::root("https", gw::selfSignedPort(), tag_, "full"), kKey);
    ASSERT_FALSE(selfSigned.ok());
    EXPECT_EQ(selfSigned.error().text, kNoConnectionText);
    // The refused handshake sent no request.
    EXPECT_EQ(gw::received(tag_).size(), 1u);
}

TEST_F(GatewayTest, RedirectFromHttpsToHttpIsNotFollowed) {
    ASSERT_TRUE(gw::trustTestCa());
    const auto r = queryStatusAt(gw::root("https", gw::httpsPort(), tag_, "down"), kKey);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text, kNoConnectionText);
    const auto log = gw::received(tag_);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["server"], "https");
}

// Each case: where the first request goes (directly or through the gateway
// acting as a proxy), and whether the credential reaches the second hop.
struct HopCase {
    const char* name;
    const char* firstHost;  // "localhost" directly; other names through the proxy
    const char* hopTo;
    bool credentialFollows;
};

class RedirectHopTest : public GatewayTest, public testing::WithParamInterface<HopCase> {
protected:
    void TearDown() override { (void)platform::unsetEnv("HTTP_PROXY"); }
};

TEST_P(RedirectHopTest, CredentialGoesOnlyToTheSameHostOrASubdomain) {
    const HopCase& c = GetParam();
    const std::string port = std::to_string(gw::httpPort());
    const bool proxied = std::string(c.firstHost) != "localhost";
    if (proxied) {
        ASSERT_TRUE(platform::setEnv("HTTP_PROXY", "127.0.0.1:" + port));
    }
    const std::string root = std::string("http://") + c.firstHost + ":" + port + "/" + tag_ +
                             "/hop:" + c.hopTo;
    const auto r = queryStatusAt(root, kKey);
    ASSERT_TRUE(r.ok()) << r.error().text << " " << gw::received(tag_).dump();

    const auto log = gw::received(tag_);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["proxied"], proxied);
    EXPECT_EQ(gw::header(log[0], "Authorization"), std::string("Bearer ") + kKey);
    EXPECT_EQ(log[1]["host"], std::string(c.hopTo) + ":" + port);
    EXPECT_EQ(gw::header(log[1], "Authorization"),
              c.credentialFollows ? std::string("Bearer ") + kKey : "");
    EXPECT_EQ(gw::header(log[1], "Accept"), "application/json");
}

INSTANTIATE_TEST_SUITE_P(
    Hops, RedirectHopTest,
    testing::Values(HopCase{"SameHostByName", "localhost", "localhost", true},
                    HopCase{"AnotherHost", "localhost", "127.0.0.2", false},
                    HopCase{"Subdomain", "gw.test", "api.gw.test", true},
                    HopCase{"SubdomainLikeName", "gw.test", "gw.test.evil.test", false},
                    HopCase{"SuffixWithoutDot", "gw.test", "evilgw.test", false}),
    [](const testing::TestParamInfo<HopCase>& tested) { return std::string(tested.param.name); });

// The whole exchange is bounded, not each step: these run side by side, each
// taking the full time.
TEST_F(GatewayTest, TwelveSecondsBoundTheWholeExchange) {
    struct Slow {
        const char* scenario;
        const char* error;
        Result<keyStatusResponse> result = Error{};
        double seconds = 0;
    };
    Slow cases[] = {{"hang", kNoConnectionText},
                    {"dripheaders", kNoConnectionText},
                    {"stall", kBodyUnreadableText},
                    {"trickle", kBodyUnreadableText}};
    std::vector<std::thread> threads;
    for (Slow& c : cases) {
        const std::string root = http(c.scenario);
        threads.emplace_back([&c, root] {
            const auto start = std::chrono::steady_clock::now();
            c.result = queryStatusAt(root, kKey);
            c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                            .count();
        });
    }
    for (auto& t : threads) t.join();
    for (const Slow& c : cases) {
        SCOPED_TRACE(c.scenario);
        ASSERT_FALSE(c.result.ok());
        EXPECT_EQ(c.result.error().text, c.error);
        EXPECT_GT(c.seconds, 11.0);
        EXPECT_LT(c.seconds, 12.5);
    }
}

}  // namespace
}  // namespace tovi::account
