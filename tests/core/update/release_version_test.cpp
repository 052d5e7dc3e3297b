#include "core/update/release_version.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(ReleaseVersionTest, ReadsReleasesAndPreReleases) {
    const auto v = parseReleaseVersion("2.10.300-rc.1+build.7");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->major, 2u);
    EXPECT_EQ(v->minor, 10u);
    EXPECT_EQ(v->patch, 300u);
    EXPECT_EQ(v->preRelease, (std::vector<std::string>{"rc", "1"}));
    EXPECT_EQ(v->text, "2.10.300-rc.1");
    for (const char* good : {"0.0.0", "2.1.0", "1.0.0-alpha-2", "1.0.0-0.3.7", "1.0.0+20260101"})
        EXPECT_TRUE(parseReleaseVersion(good)) << good;
}

TEST(ReleaseVersionTest, RefusesWhatIsNoReleaseVersion) {
    for (const char* bad : {"", "2", "2.1", "2.1.0.0", "v2.1.0", " 2.1.0", "2.1.0 ", "02.1.0",
                            "2.01.0", "2.1.00", "2.1.0-", "2.1.0-rc..1", "2.1.0-01", "2.1.0-rc_1",
                            "2.1.0+", "2.1.-1", "2.1.x", "2.1.0-бета", "99999999999999999999.0.0"})
        EXPECT_FALSE(parseReleaseVersion(bad)) << bad;
}

struct OrderCase {
    const char* older;
    const char* newer;
};

// Each pair strictly ordered, both ways round, and each version equal to itself.
TEST(ReleaseVersionTest, OrdersVersions) {
    const OrderCase cases[] = {
        {"2.1.0", "2.2.0"},
        {"2.1.9", "2.1.10"},  // numbers, not text
        {"2.9.9", "3.0.0"},
        {"2.1.0", "2.1.1"},
        {"2.2.0-rc.1", "2.2.0"},  // a pre-release comes before its release
        {"2.1.0", "2.2.0-rc.1"},  // and after the release before it
        {"1.0.0-alpha", "1.0.0-alpha.1"},
        {"1.0.0-alpha.1", "1.0.0-alpha.beta"},  // numbers before words
        {"1.0.0-alpha.beta", "1.0.0-beta"},
        {"1.0.0-beta.2", "1.0.0-beta.11"},
        {"1.0.0-rc.1", "1.0.0-rc.99999999999999999999999"},  // long digit runs
        {"1.0.0-RC", "1.0.0-rc"},                            // bytes: capitals first
    };
    for (const OrderCase& c : cases) {
        const auto a = parseReleaseVersion(c.older), b = parseReleaseVersion(c.newer);
        ASSERT_TRUE(a && b) << c.older << " " << c.newer;
        EXPECT_LT(compareReleaseVersions(*a, *b), 0) << c.older << " < " << c.newer;
        EXPECT_GT(compareReleaseVersions(*b, *a), 0) << c.newer << " > " << c.older;
        EXPECT_EQ(compareReleaseVersions(*a, *a), 0) << c.older;
    }
    // Build metadata takes no part.
    EXPECT_EQ(
        compareReleaseVersions(*parseReleaseVersion("2.2.0+a"), *parseReleaseVersion("2.2.0+b")),
        0);
}

}  // namespace
}  // namespace tovi
