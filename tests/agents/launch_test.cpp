#include "agents/launch.h"

#include <algorithm>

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

// A command-line agent is an interactive terminal program: it gets a console window
// of its own, shown, with its own input, in the user's profile (or the folder
// given), with the Client's environment (the key variable a connect sets in it
// included) and the search path it was found on. A batch file runs through cmd.exe
// in that console.
struct ConsoleLaunchCase {
    const char* agentID;
    const char* program;
    std::wstring workingFolder;  // below the test's folder; empty: none given
    size_t consoleProcesses;     // the agent, and cmd.exe for a batch file
};

void PrintTo(const ConsoleLaunchCase& c, std::ostream* out) {
    *out << c.agentID;
}

class ConsoleLaunchTest : public LaunchTest,
                          public ::testing::WithParamInterface<ConsoleLaunchCase> {};

TEST_P(ConsoleLaunchTest, StartsInAShownConsoleOfItsOwn) {
    const ConsoleLaunchCase& c = GetParam();
    world.onPath({c.program, "explorer"});
    world.configure(c.program, {{"*", {{"sleep_ms", 300}}}});
    // As connecting Codex in this run leaves it in the Client's environment.
    world.env.set("TOVIHUB_API_KEY", "tovi-key-from-this-run");
    // The Client's own PATH is older than the search path the program is found on.
    world.env.set("PATH", "C:\\windows\\system32");
    std::filesystem::path folder = world.root() / "USERPROFILE";
    if (!c.workingFolder.empty()) {
        folder = world.root() / c.workingFolder;
        std::filesystem::create_directories(folder);
    }

    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        launchAgent(c.agentID, c.workingFolder.empty() ? "" : tovi::testing::pathText(folder))
            .ok());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);  // not waited for
    const auto run = runOf(c.program);
    EXPECT_EQ(run["args"], std::vector<std::string>{});
    EXPECT_EQ(run["stdin"], "console");
    EXPECT_EQ(run["console_window"], true);
    EXPECT_EQ(run["console_visible"], true);
    // Shared with no process of the Client's.
    const auto sharing = run["console_processes"].get<std::vector<unsigned long>>();
    EXPECT_EQ(sharing.size(), c.consoleProcesses) << run.dump();
    EXPECT_EQ(std::count(sharing.begin(), sharing.end(), GetCurrentProcessId()), 0);
    EXPECT_FALSE((run["startup_flags"].get<unsigned long>() & STARTF_USESHOWWINDOW) &&
                 run["startup_show"] == SW_HIDE)
        << run.dump();
    EXPECT_EQ(std::filesystem::path(platform::utf16(run["cwd"].get<std::string>())), folder);
    EXPECT_EQ(run["key_variable"], "tovi-key-from-this-run");
    EXPECT_NE(run["path"].get<std::string>().find(
                  tovi::testing::pathText(tovi::testing::standinFolder(c.program))),
              std::string::npos)
        << run["path"];
    EXPECT_EQ(world.argsOf("explorer").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Agents, ConsoleLaunchTest,
                         ::testing::Values(ConsoleLaunchCase{"codex-cli", "codex", L"", 1},
                                           ConsoleLaunchCase{"claude", "claude",
                                                             L"рабочая папка (1) & co", 2}),
                         [](const ::testing::TestParamInfo<ConsoleLaunchCase>& tested) {
                             return std::string(tested.param.program);
                         });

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
