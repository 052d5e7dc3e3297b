#include "agents/launch.h"

#include <algorithm>

#include "../support/scoped_registry_value.h"
#include "../support/windows_terminal_model.h"
#include "agent_world.h"
#include "agents/launch_folders.h"
#include "core/base/text.h"
#include "core/programs/command_line.h"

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

// The agents' recent folders are the user's: each test keeps its own and puts the
// user's back.
class FolderLaunchTest : public LaunchTest {
protected:
    testing_support::ScopedRegistryValue codexFolders_{
        HKEY_CURRENT_USER, L"Software\\tovi.hub", L"RecentFolders.codex-cli"};
    testing_support::ScopedRegistryValue claudeFolders_{
        HKEY_CURRENT_USER, L"Software\\tovi.hub", L"RecentFolders.claude"};

    void SetUp() override {
        codexFolders_.remove();
        claudeFolders_.remove();
    }

    std::string folderNamed(const std::wstring& name) {
        const auto folder = world.root() / name;
        std::filesystem::create_directories(folder);
        return tovi::testing::pathText(folder);
    }
};

// With Windows Terminal, a new window whose tab, titled with the agent's name, runs
// the agent as the console would, in the chosen folder: wt.exe itself gets the
// folder, the Client's environment and the agent's search path. Found on the search
// path or as the App Execution Alias in the user's WindowsApps folder.
struct TerminalCase {
    const char* name;
    const char* agentID;
    const char* program;
    const char* title;
    bool alias;  // wt.exe only in %LOCALAPPDATA%\Microsoft\WindowsApps
};

class TerminalLaunchTest : public FolderLaunchTest,
                           public ::testing::WithParamInterface<TerminalCase> {};

TEST_P(TerminalLaunchTest, OpensTheAgentInANewWindowsTerminalWindow) {
    const TerminalCase& c = GetParam();
    std::string terminal;
    if (c.alias) {
        world.onPath({c.program});
        const auto apps = world.root() / "LOCALAPPDATA" / "Microsoft" / "WindowsApps";
        std::filesystem::create_directories(apps);
        std::filesystem::copy_file(tovi::testing::standinFolder("wt") / "wt.exe", apps / "wt.exe");
        terminal = tovi::testing::pathText(apps / "wt.exe");
    } else {
        world.onPath({c.program, "wt"});
        terminal = tovi::testing::pathText(tovi::testing::standinFolder("wt") / "wt.exe");
    }
    world.env.set("TOVIHUB_API_KEY", "tovi-key-from-this-run");
    const std::string folder = folderNamed(L"мой проект; (1) & 100% ^x");

    ASSERT_TRUE(launchAgentInFolder(c.agentID, folder).status.ok());
    const auto run = runOf("wt");
    EXPECT_TRUE(std::filesystem::equivalent(platform::utf16(run["exe"].get<std::string>()),
                                            platform::utf16(terminal)));
    const auto tab =
        tovi::testing_support::readAsWindowsTerminal(run["args"].get<std::vector<std::string>>());
    EXPECT_EQ(tab.options, (std::vector<std::string>{"-w", "new", "new-tab", "--title", c.title,
                                                     "--suppressApplicationTitle", "-d", folder}));
    const std::string agent = tovi::testing::pathText(
        tovi::testing::standinFolder(c.program) /
        (std::string(c.program) + (std::string(c.program) == "claude" ? ".cmd" : ".exe")));
    std::string expected = quoteWindowsArgument(agent);
    if (std::string(c.program) == "claude") {
        expected = "C:\\windows\\system32\\cmd.exe /d /e:ON /v:OFF /s /c \"\"" + agent + "\"\"";
    }
    EXPECT_EQ(asciiLower(tab.commandLine), asciiLower(expected));
    EXPECT_EQ(std::filesystem::path(platform::utf16(run["cwd"].get<std::string>())),
              std::filesystem::path(platform::utf16(folder)));
    EXPECT_EQ(run["key_variable"], "tovi-key-from-this-run");
    EXPECT_NE(run["path"].get<std::string>().find(
                  tovi::testing::pathText(tovi::testing::standinFolder(c.program))),
              std::string::npos);
    // Windows Terminal starts the agent; the Client did not.
    EXPECT_TRUE(world.argsOf(c.program).empty());
    EXPECT_EQ(recentLaunchFolders(c.agentID), std::vector<std::string>{folder});
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TerminalLaunchTest,
    ::testing::Values(TerminalCase{"CodexOnThePath", "codex-cli", "codex", "Codex CLI", false},
                      TerminalCase{"ClaudeCodeBatchFile", "claude", "claude", "Claude Code", false},
                      TerminalCase{"CodexThroughTheAlias", "codex-cli", "codex", "Codex CLI", true}),
    [](const ::testing::TestParamInfo<TerminalCase>& tested) { return std::string(tested.param.name); });

TEST_F(FolderLaunchTest, WithoutWindowsTerminalTheConsoleStartsInTheFolder) {
    world.onPath({"codex"});
    const std::string folder = folderNamed(L"проект; (1) & 100% ^x");
    ASSERT_TRUE(launchAgentInFolder("codex-cli", folder).status.ok());
    const auto run = runOf("codex");
    EXPECT_EQ(run["console_visible"], true);
    EXPECT_EQ(std::filesystem::path(platform::utf16(run["cwd"].get<std::string>())),
              std::filesystem::path(platform::utf16(folder)));
    EXPECT_TRUE(world.argsOf("wt").empty());
}

TEST_F(FolderLaunchTest, FoldersUsedComeFirstAndAMissingOneLeavesTheList) {
    world.onPath({"codex"});
    const std::string a = folderNamed(L"a");
    const std::string b = folderNamed(L"Б");
    ASSERT_TRUE(launchAgentInFolder("codex-cli", a).status.ok());
    ASSERT_TRUE(launchAgentInFolder("codex-cli", b).status.ok());
    // Another spelling of a folder already known moves it up, in the newest spelling.
    std::string again = a + "\\";
    ASSERT_TRUE(launchAgentInFolder("codex-cli", again).status.ok());
    EXPECT_EQ(recentLaunchFolders("codex-cli"), (std::vector<std::string>{again, b}));
    EXPECT_TRUE(recentLaunchFolders("claude").empty());  // a list per agent

    // A folder of the list removed on disk since (none of the agents runs in it).
    const std::string old = folderNamed(L"old");
    ASSERT_TRUE(noteLaunchFolder("codex-cli", old).ok());
    std::filesystem::remove(platform::utf16(old));
    const FolderLaunch gone = launchAgentInFolder("codex-cli", old);
    EXPECT_EQ(gone.status.text(), "Папка не найдена: " + old);
    EXPECT_TRUE(gone.ownLine);
    EXPECT_EQ(recentLaunchFolders("codex-cli"), (std::vector<std::string>{again, b}));
    // Nothing started for the missing one: the three launches before, no more.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (world.argsOf("codex").size() < 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(world.argsOf("codex").size(), 3u);
}

}  // namespace
}  // namespace tovi::agents
