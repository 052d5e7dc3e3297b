/*
 * Tests the agent row's display and freshness rules. agentRowView turns the installed and
 * configured flags and a version string into the row's state text, tone, install caption and
 * launchability. RowFreshness tells whether a detection's result for one row, or for the summary,
 * is still newer than the actions started around it.
 */
#include "core/window/agent_row_view.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(AgentRowViewTest, StateTextColourAndButtons) {
    struct Case {
        bool installed, configured;
        const char* version;
        const char* state;
        RowTone tone;
        const char* install;
    };
    // Configured decides the state word and tone even without the program, the version follows
    // after "  ·  " only when non-empty, and the install caption depends on installed alone.
    const Case cases[] = {
        {false, false, "", "Не установлено", RowTone::muted, "Установить"},
        {true, false, "", "Установлено", RowTone::text, "Обновить"},
        {true, false, "0.21.0", "Установлено  ·  0.21.0", RowTone::text, "Обновить"},
        {true, true, "2.1.3 (Claude Code)", "Подключено  ·  2.1.3 (Claude Code)", RowTone::success,
         "Обновить"},
        // A configuration that names the gateway, with the program gone.
        {false, true, "", "Подключено", RowTone::success, "Установить"},
    };
    for (const Case& c : cases) {
        const AgentRowView v = agentRowView(c.installed, c.configured, c.version);
        EXPECT_EQ(v.state, c.state);
        EXPECT_EQ(v.tone, c.tone) << c.state;
        EXPECT_EQ(v.installCaption, c.install) << c.state;
        // Launchability follows installed only, so the last case stays unlaunchable.
        EXPECT_EQ(v.launchable, c.installed) << c.state;
    }
}

TEST(RowFreshnessTest, DetectionLosesOnlyToActionsStartedAfterIt) {
    RowFreshness f;
    f.actionStarted("codex-cli");  // before the detection: its result is newer
    f.detectionStarted();
    f.actionStarted("claude");  // during the detection
    EXPECT_TRUE(f.detectionStillFresh("codex-cli"));
    EXPECT_FALSE(f.detectionStillFresh("claude"));
    EXPECT_TRUE(f.detectionStillFresh("hermes"));
    EXPECT_TRUE(f.detectionStillFresh("unknown"));
}

TEST(RowFreshnessTest, SummaryLosesToAnyActionStartedDuringTheDetection) {
    RowFreshness f;
    f.actionStarted("codex-cli");
    f.detectionStarted();
    EXPECT_TRUE(f.summaryStillFresh());  // that action's outcome is older news
    f.actionStarted("claude");
    EXPECT_FALSE(f.summaryStillFresh());
    // Starting a new detection makes the summary fresh again, even after the earlier mid-detection
    // action.
    f.detectionStarted();  // a later detection speaks again
    EXPECT_TRUE(f.summaryStillFresh());
}

}  // namespace
}  // namespace tovi
