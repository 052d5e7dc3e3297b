#include "core/net/redirect_policy.h"

#include <gtest/gtest.h>

#include "core/net/http_url.h"

namespace tovi {
namespace {

TEST(HttpUrlTest, ParsesAbsoluteHttpAddresses) {
    auto u = parseHttpUrl("HTTPS://Gw.Example:8443/a/b?x=1#frag");
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->secure);
    EXPECT_EQ(u->host, "gw.example");
    EXPECT_EQ(u->port, 8443);
    EXPECT_EQ(u->target, "/a/b?x=1");
    EXPECT_EQ(u->text(), "https://gw.example:8443/a/b?x=1");

    u = parseHttpUrl("http://user:pw@[::1]/a b");
    ASSERT_TRUE(u);
    EXPECT_FALSE(u->secure);
    EXPECT_EQ(u->host, "[::1]");
    EXPECT_EQ(u->port, 80);
    EXPECT_EQ(u->target, "/a%20b");

    u = parseHttpUrl("https://gw.example");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->port, 443);
    EXPECT_EQ(u->target, "/");
}

TEST(HttpUrlTest, RejectsWhatCannotBeRequested) {
    for (const char* bad :
         {"", "gw.example/x", "ftp://gw.example/", "https://", "https:///path", "https://:443/",
          "https://gw.example:0/", "https://gw.example:65536/", "https://gw.example:8x/",
          "https://gw example/", "https://gw.example/\n", "https://[::1/", "https://\xD0\x96.ru/",
          "mailto:x@y"})
        EXPECT_FALSE(parseHttpUrl(bad)) << bad;
}

TEST(HttpUrlTest, ResolvesReferences) {
    const char* base = "http://a/b/c/d;p?q";
    const std::pair<const char*, const char*> cases[] = {
        {"g", "http://a/b/c/g"},          {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},        {"/g", "http://a/g"},
        {"//g", "http://g"},              {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},      {"#s", "http://a/b/c/d;p?q"},
        {"", "http://a/b/c/d;p?q"},       {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},         {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},           {"g/../h", "http://a/b/c/h"},
        {"https://x/y/../z", "https://x/z"}};
    for (const auto& [ref, want] : cases) EXPECT_EQ(resolveUrlReference(base, ref), want) << ref;
    EXPECT_EQ(resolveUrlReference("http://a", "g"), "http://a/g");
}

TEST(HttpUrlTest, KnowsSubdomains) {
    EXPECT_TRUE(isSameHostOrSubdomain("gw.example", "gw.example"));
    EXPECT_TRUE(isSameHostOrSubdomain("API.gw.example", "gw.example"));
    EXPECT_FALSE(isSameHostOrSubdomain("evilgw.example", "gw.example"));
    EXPECT_FALSE(isSameHostOrSubdomain("gw.example.evil", "gw.example"));
    EXPECT_FALSE(isSameHostOrSubdomain("example", "gw.example"));
    EXPECT_FALSE(isSameHostOrSubdomain("127.0.0.2", "127.0.0.1"));
}

HttpUrl url(const char* text) { return *parseHttpUrl(text); }

struct HopCase {
    const char* first;
    std::vector<const char*> locations;
    bool followed;     // every hop was followed
    const char* last;  // the address reached
    bool credential;   // the credential goes to it
};

class RedirectPolicyTest : public testing::TestWithParam<HopCase> {};

TEST_P(RedirectPolicyTest, FollowsAndGuardsTheCredential) {
    const HopCase& c = GetParam();
    RedirectPolicy policy(url(c.first));
    bool followed = true;
    for (const char* location : c.locations) followed = followed && policy.follow(location);
    EXPECT_EQ(followed, c.followed);
    EXPECT_EQ(policy.current().text(), c.last);
    EXPECT_EQ(policy.sendCredential(), c.credential);
}

INSTANTIATE_TEST_SUITE_P(
    Hops, RedirectPolicyTest,
    testing::Values(
        HopCase{"https://gw.example/s", {"/t"}, true, "https://gw.example/t", true},
        HopCase{"https://gw.example/s", {"https://gw.example:8443/t"}, true,
                "https://gw.example:8443/t", true},
        HopCase{"https://gw.example/s", {"https://api.gw.example/t"}, true,
                "https://api.gw.example/t", true},
        HopCase{"https://gw.example/s", {"https://gw.example.evil/t"}, true,
                "https://gw.example.evil/t", false},
        HopCase{"https://gw.example/s", {"https://evilgw.example/t"}, true,
                "https://evilgw.example/t", false},
        // Once withheld, the credential does not come back on the way home.
        HopCase{"https://gw.example/s", {"https://other.example/t", "https://gw.example/u"}, true,
                "https://gw.example/u", false},
        HopCase{"https://gw.example/s", {"http://gw.example/t"}, false, "https://gw.example/s",
                true},
        HopCase{"http://gw.example/s", {"https://gw.example/t", "http://gw.example/u"}, false,
                "https://gw.example/t", true},
        HopCase{"http://gw.example/s", {"http://api.gw.example/t"}, true,
                "http://api.gw.example/t", true},
        HopCase{"https://gw.example/s", {"ftp://gw.example/t"}, false, "https://gw.example/s",
                true},
        HopCase{"https://gw.example/s", {"https://bad host/"}, false, "https://gw.example/s",
                true}));

TEST(RedirectPolicyLimitTest, FollowsTenRedirectsAndRefusesTheEleventh) {
    RedirectPolicy policy(url("http://gw.example/0"));
    for (int i = 1; i <= kMaxRedirects; ++i)
        EXPECT_TRUE(policy.follow("/" + std::to_string(i))) << i;
    EXPECT_FALSE(policy.follow("/11"));
    EXPECT_EQ(policy.current().target, "/10");
}

}  // namespace
}  // namespace tovi
