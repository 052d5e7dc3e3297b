/*
 * Runs parseSetupArguments over a table of command lines and checks which flow each one selects,
 * or that it is refused. Each ArgumentsCase row gives the arguments and the expected ok, uninstall
 * and silent results, and the parameterized test reads the row through GetParam. Without a silent
 * switch, the reading is tolerant: only an exact lower-case "--uninstall" in first place selects
 * uninstall, and any other argument is ignored. Once "/S" or "--silent" appears, every argument
 * must be a known switch, in any order, or the whole line is refused.
 */
#include "core/setup_arguments.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

// The name becomes the test's suffix through the generator lambda at the end, so each name must be
// unique and use only letters, digits and underscores.
struct ArgumentsCase {
    const char* name;
    std::vector<std::string> args;
    // uninstall and silent are compared only when ok is true, so refused rows leave them false.
    bool ok;
    bool uninstall;
    bool silent;
};

class SetupArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(SetupArgumentsTest, SelectsTheFlowOrRefuses) {
    const ArgumentsCase& c = GetParam();
    Result<SetupRequest> request = parseSetupArguments(c.args);
    ASSERT_EQ(request.ok(), c.ok);
    if (!c.ok) {
        // Every refusal must carry kSetupBadArgument as its numeric code, cast to the unsigned
        // type that the error code is compared with.
        EXPECT_EQ(request.error().code, static_cast<std::uint32_t>(kSetupBadArgument));
        return;
    }
    // The Result is dereferenced only after the assertion above has shown that it holds a request.
    EXPECT_EQ(request->uninstall, c.uninstall);
    EXPECT_EQ(request->silent, c.silent);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SetupArgumentsTest,
    testing::Values(
        // Interactive: the old, tolerant reading.
        ArgumentsCase{"none", {}, true, false, false},
        ArgumentsCase{"uninstall", {"--uninstall"}, true, true, false},
        ArgumentsCase{"uninstall_then_anything", {"--uninstall", "ignored"}, true, true, false},
        ArgumentsCase{"uninstall_in_capitals", {"--UNINSTALL"}, true, false, false},
        ArgumentsCase{"uninstall_with_slash", {"/uninstall"}, true, false, false},
        ArgumentsCase{"uninstall_not_first", {"x", "--uninstall"}, true, false, false},
        ArgumentsCase{"lower_case_s_is_no_switch", {"/s"}, true, false, false},
        // Silent: switches in any order, nothing else.
        ArgumentsCase{"slash_s", {"/S"}, true, false, true},
        ArgumentsCase{"long_silent", {"--silent"}, true, false, true},
        ArgumentsCase{"silent_uninstall", {"--silent", "--uninstall"}, true, true, true},
        ArgumentsCase{"slash_s_uninstall", {"/S", "--uninstall"}, true, true, true},
        ArgumentsCase{"quiet_uninstall_string", {"--uninstall", "--silent"}, true, true, true},
        ArgumentsCase{"both_silent_switches", {"/S", "--silent"}, true, false, true},
        ArgumentsCase{"silent_unknown", {"/S", "/D=C:\\x"}, false, false, false},
        ArgumentsCase{"silent_unknown_first", {"--verbose", "--silent"}, false, false, false},
        ArgumentsCase{
            "silent_uninstall_in_capitals", {"--silent", "--UNINSTALL"}, false, false, false},
        ArgumentsCase{"silent_empty_argument", {"/S", ""}, false, false, false}),
    [](const testing::TestParamInfo<ArgumentsCase>& named) {
        // gtest builds each instance name from this string, which is why the row names use
        // underscores instead of spaces.
        return std::string(named.param.name);
    });

}  // namespace
}  // namespace tovi
