#include "platform/search_path.h"

#include <gtest/gtest.h>

#include "../standins/standin_fixture.h"
#include "core/base/text.h"
#include "platform/environment.h"
#include "platform/process.h"

namespace tovi::platform {
namespace {

using namespace std::chrono_literals;
using tovi::testing::pathText;
using tovi::testing::standinFolder;

// The registry's Path values and the PATH this process was started with make one
// search path: a program on either is found, and a child gets each folder once.
TEST(SearchPathTest, TheRegistrysFoldersThenTheInheritedOnesEachOnce) {
    const std::string grok = pathText(standinFolder("grok"));
    const std::string hermes = pathText(standinFolder("hermes"));
    struct Case {
        const char* name;
        std::string userPath;   // HKCU\Environment Path (the machine's left empty)
        std::string inherited;  // this process's PATH
        std::string expected;   // the search path, and the PATH the child gets
    };
    const Case cases[] = {
        // Put there by the shell or launcher that started the Client, never in the registry.
        {"OnlyOnTheInheritedPath", hermes, "\"" + grok + "\"", hermes + ";" + grok},
        // Added by an installer after the Client started.
        {"OnlyOnTheUsersPath", grok + ";" + hermes, hermes, grok + ";" + hermes},
        {"OnBothOnce", "\"" + grok + "\"", asciiLower(grok) + "\\;" + hermes + ";" + grok,
         grok + ";" + hermes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tovi::testing::StandinWorld world;
        world.setSearchPath(c.userPath);
        world.env.set("PATH", c.inherited);
        EXPECT_EQ(currentSearchPath(), c.expected);

        const Result<std::string> found = findProgram("grok");
        ASSERT_TRUE(found) << found.error().text;
        EXPECT_EQ(asciiLower(*found), asciiLower(grok + "\\grok.exe"));
        Result<PreparedCommand> command =
            commandContext(CommandContext::withTimeout(20s), {"grok"});
        ASSERT_TRUE(command) << command.error().text;
        ASSERT_TRUE(runCommand(*command, OutputMode::Merged).status);
        const auto runs = world.runs();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0]["path"], c.expected);
        // The Client's own PATH stays the one it was started with.
        EXPECT_EQ(getEnv("PATH"), c.inherited);
    }
}

}  // namespace
}  // namespace tovi::platform
