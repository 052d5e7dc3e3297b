#include "agents/launch.h"

#include "agent_world.h"

namespace tovi::agents {
namespace {

using namespace std::chrono_literals;

class LaunchTest : public tovi::testing::AgentWorldTest {
protected:
    // Launched programs are not waited for: read the record of their run when it comes.
    nlohmann::json runOf(const std::string& name) {
        auto run = world.waitForRun(name);
        EXPECT_TRUE(run.has_value()) << name << " did not run";
        return run.value_or(nlohmann::json::object());
    }
};

TEST_F(LaunchTest, ACommandAgentStartsHiddenWithoutArgumentsOrInput) {
    world.onPath({"codex", "explorer"});
    world.configure("codex", {{"*", {{"sleep_ms", 300}}}});
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(launchAgent("codex-cli", "").ok());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);  // not waited for
    const auto run = runOf("codex");
    EXPECT_EQ(run["args"], std::vector<std::string>{});
    EXPECT_EQ(run["stdin"], "null");
    EXPECT_EQ(run["console_visible"], false);
    EXPECT_EQ(world.argsOf("explorer").size(), 0u);
}

TEST_F(LaunchTest, ABatchFileAgentStartsThroughCmdInItsWorkingFolder) {
    world.onPath({"claude"});
    const auto folder = world.root() / L"рабочая папка (1) & co";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(launchAgent("claude", tovi::testing::pathText(folder)).ok());
    const auto run = runOf("claude");
    EXPECT_EQ(run["args"], std::vector<std::string>{});
    EXPECT_EQ(std::filesystem::path(platform::utf16(run["cwd"].get<std::string>())), folder);
    EXPECT_EQ(run["console_visible"], false);
}

TEST_F(LaunchTest, ADesktopAgentOpensItsShortcutThroughExplorer) {
    world.onPath({"explorer", "powershell"});
    world.configure("powershell", {{"*", {{"stdout", "Claude_x!Claude\n"}}}});
    const std::string shortcut = putShortcut("APPDATA", "Anthropic\\Claude.lnk");
    ASSERT_TRUE(launchAgent("claude-desktop", "").ok());
    EXPECT_EQ(runOf("explorer")["args"], std::vector<std::string>{shortcut});
    EXPECT_TRUE(world.argsOf("powershell").empty());  // the shortcut was enough
}

TEST_F(LaunchTest, ADesktopAgentWithoutShortcutOpensItsStartAppsEntry) {
    world.onPath({"explorer", "powershell"});
    world.configure("powershell", {{"*", {{"stdout", "OpenAI.Codex_2p2nqsd0c76g0!App\r\n"}}}});
    ASSERT_TRUE(launchAgent("codex-desktop", "").ok());
    EXPECT_EQ(runOf("explorer")["args"],
              std::vector<std::string>{"shell:AppsFolder\\OpenAI.Codex_2p2nqsd0c76g0!App"});
}

struct LaunchErrorCase {
    const char* name;
    const char* agentID;
    std::vector<std::string> onPath;
    std::string workingFolder;  // "FILE": a file in the test folder
    std::string text;
};

class LaunchErrorTest : public LaunchTest, public ::testing::WithParamInterface<LaunchErrorCase> {};

TEST_P(LaunchErrorTest, ReportsWhyNothingStarted) {
    const LaunchErrorCase& c = GetParam();
    world.onPath(c.onPath);
    std::string folder = c.workingFolder;
    if (folder == "FILE") folder = put("USERPROFILE", "notes.txt", "x");
    EXPECT_EQ(launchAgent(c.agentID, folder).text(), c.text);
    EXPECT_TRUE(world.runs().empty() || c.onPath.size() > 1);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LaunchErrorTest,
    ::testing::Values(
        LaunchErrorCase{"UnknownAgent", "ChatGPT", {"codex"}, "", "неизвестное приложение"},
        LaunchErrorCase{"CommandMissing", "hermes", {"codex", "explorer"}, "", "команда hermes не найдена"},
        LaunchErrorCase{"NoShortcutNorEntry", "codex-desktop", {"explorer", "powershell"}, "",
                        "ярлык ChatGPT Desktop не найден"},
        LaunchErrorCase{"WorkingFolderIsAFile", "grok", {"grok"}, "FILE", "рабочая папка не найдена"},
        LaunchErrorCase{"WorkingFolderMissing", "grok", {"grok"}, "Z:\\nowhere\\at all",
                        "рабочая папка не найдена"}),
    [](const ::testing::TestParamInfo<LaunchErrorCase>& tested) { return tested.param.name; });

TEST_F(LaunchTest, NoShortcutSearchesEveryCodexName) {
    world.onPath({"explorer"});
    putShortcut("PROGRAMDATA", "Codex.url");
    ASSERT_TRUE(launchAgent("codex-desktop", "").ok());
    EXPECT_EQ(runOf("explorer")["args"].size(), 1u);
}

}  // namespace
}  // namespace tovi::agents
