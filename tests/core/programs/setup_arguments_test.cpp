/*
 * Tests how the setup program's command line selects a flow: interactive install or uninstall, a
 * silent one, or the updater's silent install that starts the Client afterwards. Without a silent
 * switch, parsing is tolerant and only a first argument of --uninstall, in any letter case,
 * counts. With /S or --silent, every argument must be a known switch in any order, or the parse
 * fails with kSetupBadArgument.
 */
#include "core/programs/setup_arguments.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

// ok says whether parsing succeeds, and the flags are checked only in that case. The last two
// fields default to false, so most cases list just three flags.
struct ArgumentsCase {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    bool uninstall;
    bool silent;
    bool disconnectAgents = false;
    bool startClient = false;
};

class SetupArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(SetupArgumentsTest, SelectsTheFlowOrRefuses) {
    const ArgumentsCase& c = GetParam();
    Result<SetupRequest> request = parseSetupArguments(c.args);
    // ASSERT stops the test on a mismatch, so neither the value nor the error is read from a
    // result in the wrong state.
    ASSERT_EQ(request.ok(), c.ok);
    if (!c.ok) {
        // Every refusal carries the same bad-argument code.
        EXPECT_EQ(request.error().code, static_cast<std::uint32_t>(kSetupBadArgument));
        return;
    }
    EXPECT_EQ(request->uninstall, c.uninstall);
    EXPECT_EQ(request->silent, c.silent);
    EXPECT_EQ(request->disconnectAgents, c.disconnectAgents);
    EXPECT_EQ(request->startClient, c.startClient);
}

// /uninstall with a slash is no switch. --disconnect-agents counts only in a silent uninstall and
// is refused in a silent install. --update means something only with a silent switch, cannot join
// --uninstall, and sets startClient. An empty or unknown argument refuses a silent run.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SetupArgumentsTest,
    testing::Values(
        // Interactive: the old, tolerant reading.
        ArgumentsCase{"none", {}, true, false, false},
        ArgumentsCase{"uninstall", {"--uninstall"}, true, true, false},
        ArgumentsCase{"uninstall_then_anything", {"--uninstall", "ignored"}, true, true, false},
        ArgumentsCase{"uninstall_in_capitals", {"--UNINSTALL"}, true, true, false},
        ArgumentsCase{"uninstall_with_slash", {"/uninstall"}, true, false, false},
        ArgumentsCase{"uninstall_not_first", {"x", "--uninstall"}, true, false, false},
        // The check box asks an interactive user; the switch means nothing there.
        ArgumentsCase{"interactive_disconnect", {"--uninstall", "--disconnect-agents"}, true, true, false},
        // Silent: switches in any order and any letter case, nothing else.
        ArgumentsCase{"slash_s", {"/S"}, true, false, true},
        ArgumentsCase{"lower_case_slash_s", {"/s"}, true, false, true},
        ArgumentsCase{"long_silent", {"--silent"}, true, false, true},
        ArgumentsCase{"long_silent_in_capitals", {"--SILENT"}, true, false, true},
        ArgumentsCase{"silent_uninstall", {"--silent", "--uninstall"}, true, true, true},
        ArgumentsCase{"slash_s_uninstall", {"/S", "--uninstall"}, true, true, true},
        ArgumentsCase{"lower_s_uninstall", {"/s", "--Uninstall"}, true, true, true},
        ArgumentsCase{"quiet_uninstall_string", {"--uninstall", "--silent"}, true, true, true},
        ArgumentsCase{"both_silent_switches", {"/S", "--silent"}, true, false, true},
        ArgumentsCase{"silent_disconnect",
                      {"--uninstall", "--silent", "--disconnect-agents"}, true, true, true, true},
        ArgumentsCase{"silent_disconnect_any_case",
                      {"/s", "--DISCONNECT-AGENTS", "--uninstall"}, true, true, true, true},
        ArgumentsCase{"silent_install_with_disconnect", {"/S", "--disconnect-agents"}, false, false, false},
        ArgumentsCase{"silent_unknown", {"/S", "/D=C:\\x"}, false, false, false},
        ArgumentsCase{"silent_unknown_first", {"--verbose", "--silent"}, false, false, false},
        ArgumentsCase{"silent_uninstall_misspelt", {"--silent", "--uninstal"}, false, false, false},
        // Only ASCII letters fold: the Cyrillic "С" is no "s".
        ArgumentsCase{"cyrillic_s", {"/\xD0\xA1", "/S"}, false, false, false},
        ArgumentsCase{"silent_empty_argument", {"/S", ""}, false, false, false},
        // The updater's switch: a silent install that starts the Client afterwards.
        ArgumentsCase{"update", {"/S", "--update"}, true, false, true, false, true},
        ArgumentsCase{"update_first_any_case", {"--UPDATE", "--silent"}, true, false, true, false, true},
        ArgumentsCase{"update_uninstall", {"/S", "--update", "--uninstall"}, false, false, false},
        // Without a silent switch it is one more ignored argument of a double click.
        ArgumentsCase{"interactive_update", {"--update"}, true, false, false}),
    [](const testing::TestParamInfo<ArgumentsCase>& named) {
        // The case name becomes the test name, so each must be unique and contain only letters,
        // digits and underscores.
        return std::string(named.param.name);
    });

}  // namespace
}  // namespace tovi
