/*
 * Tests reading a version number out of a program's output and deciding whether an installed agent
 * should be updated. firstVersion returns the first run of ASCII digits joined by single dots with
 * at least one dot, and comparableVersion applies that to trimmed text. shouldUpdate takes a
 * callback for the latest version's output and must call it only when a comparison is needed.
 */
#include "core/programs/versions.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

struct VersionCase {
    const char* output;
    const char* first;
};

class FirstVersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(FirstVersionTest, FindsTheVersionOfAnOutput) {
    EXPECT_EQ(firstVersion(GetParam().output), GetParam().first) << GetParam().output;
}

// A lone number such as 7 is no version, and two dots in a row break a candidate. A trailing dot
// and a -beta suffix are left off. Non-ASCII digits do not count, so 0.9 is found after them.
INSTANTIATE_TEST_SUITE_P(
    Outputs, FirstVersionTest,
    testing::Values(
        VersionCase{"Версия: 1.4.2", "1.4.2"}, VersionCase{"1.0", "1.0"}, VersionCase{"7", ""},
        VersionCase{"claude 2.1.3 (Claude Code)", "2.1.3"},
        VersionCase{"Found OpenAI Codex [OpenAI.Codex]\r\nVersion: 0.46.0\r\n", "0.46.0"},
        // A version line wins over an earlier line only when the earlier one has none.
        VersionCase{"Name: x\nVERSION:   12.0.1-beta\n", "12.0.1"},
        VersionCase{"tool 3.1 built\nVersion: 4.0.0", "3.1"},
        VersionCase{"  ВЕРСИЯ:2.10.300  ", "2.10.300"},
        VersionCase{"Version: unknown\nbuild 5.6", "5.6"},
        VersionCase{"v1..2 then 1.2.3.", "1.2.3"}, VersionCase{"1.2.3.4.5", "1.2.3.4.5"},
        VersionCase{"", ""}, VersionCase{"\n\n", ""},
        VersionCase{"١.٢ then 0.9", "0.9"}));

// grok version 7 gives an empty string because its only number has no dot.
TEST(VersionsTest, ComparableVersionTakesTheFirstMatchOfTheTrimmedText) {
    EXPECT_EQ(comparableVersion("  claude 2.1.3 (Claude Code)\n"), "2.1.3");
    EXPECT_EQ(comparableVersion("codex-cli 0.46.0"), "0.46.0");
    EXPECT_EQ(comparableVersion("grok version 7"), "");
}

// latestOutput is what the callback returns; asksLatest says whether shouldUpdate must have called
// it.
struct DecisionCase {
    const char* name;
    UpdateFacts facts;
    const char* latestOutput;
    bool update;
    bool asksLatest;
};

class UpdateDecisionTest : public testing::TestWithParam<DecisionCase> {};

TEST_P(UpdateDecisionTest, DecidesBetweenInstallAndUpdate) {
    const DecisionCase& c = GetParam();
    bool asked = false;
    // The callback records that it ran, so each case also checks whether the latest version was
    // asked for.
    EXPECT_EQ(shouldUpdate(c.facts, [&] { asked = true; return std::string(c.latestOutput); }),
              c.update);
    EXPECT_EQ(asked, c.asksLatest);
}

// Versions are compared as extracted text, for equality only. Any difference updates, even an
// older latest such as 1.9.9, or 1.0 against 1.0.0. An empty latest output, or a current output
// with no number, gives no update.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateDecisionTest,
    testing::Values(
        DecisionCase{"NotInstalled", {false, "1.0.0", true, true}, "2.0.0", false, false},
        DecisionCase{"NoVersionWithUpdate", {true, "", true, true}, "2.0.0", true, false},
        DecisionCase{"NoVersionNoUpdate", {true, "", true, false}, "2.0.0", false, false},
        DecisionCase{"NoLatestCommand", {true, "1.0.0", false, true}, "", true, false},
        DecisionCase{"Same", {true, "codex-cli 1.2.3", true, true}, "Version: 1.2.3", false, true},
        DecisionCase{"Newer", {true, "claude 2.1.3 (Claude Code)", true, true}, "2.1.4\n", true,
                     true},
        DecisionCase{"OlderLatestStillDiffers", {true, "2.0.0", true, true}, "1.9.9", true, true},
        DecisionCase{"LatestUnknown", {true, "1.0.0", true, true}, "", false, true},
        DecisionCase{"CurrentHasNoNumber", {true, "grok dev", true, true}, "1.0.0", false, true},
        DecisionCase{"ComparedAsText", {true, "1.0", true, true}, "1.0.0", true, true}),
    [](const testing::TestParamInfo<DecisionCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace tovi
