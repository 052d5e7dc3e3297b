#include "agents/detection.h"

#include "agent_world.h"
#include "agents/config_paths.h"
#include "build_settings.h"
#include "core/programs/desktop_search.h"

namespace tovi::agents {
namespace {

using tovi::testing::kAllStandins;
using namespace std::chrono_literals;

class DetectionTest : public tovi::testing::AgentWorldTest {
protected:
    // Each command-line agent answers its version switch.
    void answerVersions() {
        world.configure("codex", {{"--version", {{"stdout", "codex-cli 0.46.0\n"}}}});
        world.configure("claude", {{"--version", {{"stdout", "2.1.3 (Claude Code)\r\n"}}}});
        world.configure("grok", {{"--version", {{"stdout", "grok 0.9.1\n"}}}});
        world.configure("openclaw", {{"--version", {{"stdout", "openclaw 2026.1.5\n"}}}});
        world.configure("hermes", {{"--version", {{"stdout", "hermes-agent 1.4.0\n"}}}});
    }
    std::map<std::string, AgentState> detectedByID() {
        std::map<std::string, AgentState> byID;
        const std::vector<AgentState> states = detectAllAgents();
        std::vector<std::string> order;
        for (const AgentState& s : states) {
            order.push_back(s.Agent.ID);
            byID[s.Agent.ID] = s;
        }
        std::vector<std::string> catalogue;
        for (const Agent& a : allAgents()) catalogue.push_back(a.ID);
        EXPECT_EQ(order, catalogue);
        return byID;
    }
};

struct PresenceCase {
    const char* name;
    std::vector<std::string> onPath;
    std::vector<std::string> shortcuts;  // files under APPDATA's Start-menu programs
    std::string startAppsID;             // what Get-StartApps answers, empty for nothing
    std::map<std::string, std::string> installedVersions;  // every installed agent
};

class DetectionPresenceTest : public DetectionTest,
                              public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(DetectionPresenceTest, FindsExactlyThePresentAgents) {
    const PresenceCase& c = GetParam();
    answerVersions();
    world.onPath(c.onPath);
    for (const std::string& file : c.shortcuts) putShortcut("APPDATA", file);
    if (!c.startAppsID.empty()) world.configure("powershell", {{"*", {{"stdout", c.startAppsID + "\r\n"}}}});

    const auto states = detectedByID();
    for (const Agent& agent : allAgents()) {
        SCOPED_TRACE(agent.ID);
        const AgentState& s = states.at(agent.ID);
        const auto expected = c.installedVersions.find(agent.ID);
        EXPECT_EQ(s.Installed, expected != c.installedVersions.end());
        EXPECT_EQ(s.Version, expected == c.installedVersions.end() ? "" : expected->second);
        EXPECT_FALSE(s.Configured);
        EXPECT_EQ(s.ConfigPath, existingOrFirst(resolvedConfigPaths(agent)));
        EXPECT_EQ(s.Latest, "");
        EXPECT_EQ(s.Error, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, DetectionPresenceTest,
    ::testing::Values(
        PresenceCase{"None", {}, {}, "", {}},
        PresenceCase{"NoneButPowershellFindsNothing", {"powershell"}, {}, "", {}},
        PresenceCase{"Some",
                     {"codex", "claude"},
                     {"ChatGPT.lnk"},
                     "",
                     {{"codex-desktop", ""},
                      {"codex-cli", "codex-cli 0.46.0"},
                      {"claude", "2.1.3 (Claude Code)"}}},
        PresenceCase{"All",
                     kAllStandins,
                     {"OpenAI\\Codex.url"},
                     "Claude_pzs8sxrjxfjjc!Claude",
                     {{"codex-desktop", ""},
                      {"codex-cli", "codex-cli 0.46.0"},
                      {"claude-desktop", ""},
                      {"claude", "2.1.3 (Claude Code)"},
                      {"grok", "grok 0.9.1"},
                      {"openclaw", "openclaw 2026.1.5"},
                      {"hermes", "hermes-agent 1.4.0"}}}),
    [](const ::testing::TestParamInfo<PresenceCase>& tested) { return tested.param.name; });

TEST_F(DetectionTest, StartAppsQueryIsThePowershellScriptForTheDesktopPatterns) {
    world.onPath({"powershell"});
    world.configure("powershell", {{"*", {{"stdout", "  OpenAI.ChatGPT-Desktop_2p2nqsd0c76g0!ChatGPT  \r\nsecond\r\n"}, {"stderr", "noise\n"}}}});
    EXPECT_EQ(findDesktopAppID(*agentByID("codex-desktop")), "OpenAI.ChatGPT-Desktop_2p2nqsd0c76g0!ChatGPT");
    EXPECT_EQ(findDesktopAppID(*agentByID("claude")), "");  // no pattern: nothing is started
    const auto runs = world.argsOf("powershell");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-ExecutionPolicy",
                                                 "Bypass", "-Command",
                                                 startAppsScript("(?i)(codex|chatgpt)")}));
    world.configure("powershell", {{"*", {{"stdout", "Some.App!Id\n"}, {"exit", 1}}}});
    EXPECT_EQ(findDesktopAppID(*agentByID("claude-desktop")), "");
}

TEST_F(DetectionTest, VersionOnStandardErrorCounts) {
    world.onPath({"codex"});
    world.configure("codex", {{"--version", {{"stderr", "codex-cli 0.47.1\n"}}}});
    EXPECT_EQ(detectOneAgentByID("codex-cli").Version, "codex-cli 0.47.1");
}

TEST_F(DetectionTest, AFailingAndABlankTryAreFollowedByTheNextSwitch) {
    world.onPath({"hermes"});
    world.configure("hermes", {{"--version", {{"stdout", "unknown option\n"}, {"exit", 2}}},
                               {"-V", {{"stdout", "\n \nhermes 9.9.9\n"}}},
                               {"version", {{"stdout", "Hermes Agent v1.2.3\n"}}}});
    EXPECT_EQ(commandVersion("hermes"), "Hermes Agent v1.2.3");
    EXPECT_EQ(world.argsOf("hermes"),
              (std::vector<std::vector<std::string>>{{"--version"}, {"-V"}, {"version"}}));

    // All three give nothing: installed, version unknown.
    world.configure("hermes", {{"*", {{"exit", 1}}}});
    const AgentState s = detectOneAgentByID("hermes");
    EXPECT_TRUE(s.Installed);
    EXPECT_EQ(s.Version, "");
}

TEST_F(DetectionTest, AHangingVersionSwitchIsKilledAndTheNextTryRuns) {
    world.onPath({"grok"});
    world.configure("grok", {{"--version", {{"stdout", "starting\n"}, {"sleep_ms", 120000}}},
                             {"-V", {{"stdout", "grok 1.0.2\n"}}}});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(commandVersion("grok"), "grok 1.0.2");
    EXPECT_GE(std::chrono::steady_clock::now() - started, 3900ms);
    for (const auto& run : world.runs()) EXPECT_FALSE(tovi::testing::processRuns(run["pid"]));
}

// A probe is read-only: whatever its program started is gone once it has answered,
// so nothing of it can outlive the Client either.
TEST_F(DetectionTest, AVersionProbeLeavesNothingRunning) {
    world.onPath({"codex"});
    world.configure("codex",
                    {{"--version", {{"stdout", "codex-cli 0.46.0\n"}, {"child_ms", 60000}}}});
    EXPECT_EQ(commandVersion("codex"), "codex-cli 0.46.0");
    const auto child = world.waitForRun("codex-child");
    ASSERT_TRUE(child);
    EXPECT_TRUE(tovi::testing::processEnds((*child)["pid"], 20s));
    tovi::testing::killProcess((*child)["pid"]);
}

TEST_F(DetectionTest, LatestVersionReadsVersionLinesInEitherLanguage) {
    world.onPath({"winget", "npm"});
    const std::vector<std::string> show = agentByID("codex-cli")->LatestCommand;
    const std::pair<std::string, std::string> cases[] = {
        {"Found OpenAI Codex [OpenAI.Codex] 2025.10\r\nVersion: 0.46.0\r\n", "2025.10"},
        {"Найдено OpenAI Codex [OpenAI.Codex]\r\nВерсия: 0.47.2\r\nИздатель: OpenAI 1.0\r\n", "0.47.2"},
        {"Publisher: x\nVERSION: 1.2.3\nRelease 9.9\n", "1.2.3"},
        {"no version here\n", ""},
    };
    for (const auto& [output, version] : cases) {
        world.configure("winget", {{"*", {{"stdout", output}}}});
        EXPECT_EQ(latestVersion(show), version) << output;
    }
    world.configure("winget", {{"*", {{"stdout", "Version: 1.0.0\n"}, {"exit", 1}}}});
    EXPECT_EQ(latestVersion(show), "");
    EXPECT_EQ(latestVersion({}), "");
    // npm is a batch file: it runs through cmd.exe.
    world.configure("npm", {{"*", {{"stdout", "2.0.14\n"}}}});
    const std::vector<std::string> view = agentByID("claude")->LatestCommand;
    EXPECT_EQ(latestVersion(view), "2.0.14");
    EXPECT_EQ(world.argsOf("npm"), std::vector<std::vector<std::string>>{
                                       std::vector<std::string>(view.begin() + 1, view.end())});
}

struct ShortcutCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // (root variable, relative path)
    const char* agentID;
    std::string found;  // (root variable + relative path) of the shortcut found, or ""
};

class ShortcutTest : public DetectionTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutTest, FindsStartMenuShortcuts) {
    const ShortcutCase& c = GetParam();
    std::map<std::string, std::string> full;
    for (const auto& [root, relative] : c.files) full[root + ":" + relative] = putShortcut(root, relative);
    const Agent agent = *agentByID(c.agentID);
    std::string found;
    for (const std::string& name : desktopShortcutNames(agent)) {
        found = findDesktopShortcut(name);
        if (!found.empty()) break;
    }
    EXPECT_EQ(found, c.found.empty() ? "" : full.at(c.found));
    EXPECT_EQ(detectOneAgent(agent).Installed, !c.found.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ShortcutTest,
    ::testing::Values(
        ShortcutCase{"LnkUnderAppData", {{"APPDATA", "ChatGPT.lnk"}}, "codex-desktop", "APPDATA:ChatGPT.lnk"},
        ShortcutCase{"UrlUnderProgramData", {{"PROGRAMDATA", "Claude.url"}}, "claude-desktop",
                     "PROGRAMDATA:Claude.url"},
        ShortcutCase{"Nested", {{"PROGRAMDATA", "Anthropic\\Apps\\Claude Desktop.lnk"}}, "claude-desktop",
                     "PROGRAMDATA:Anthropic\\Apps\\Claude Desktop.lnk"},
        ShortcutCase{"AppDataWins",
                     {{"PROGRAMDATA", "Claude.lnk"}, {"APPDATA", "Tools\\claude.LNK"}},
                     "claude-desktop", "APPDATA:Tools\\claude.LNK"},
        ShortcutCase{"LaterNameOfCodex", {{"APPDATA", "OpenAI Codex.lnk"}}, "codex-desktop",
                     "APPDATA:OpenAI Codex.lnk"},
        ShortcutCase{"FirstNameWins",
                     {{"APPDATA", "Codex.lnk"}, {"PROGRAMDATA", "ChatGPT.url"}},
                     "codex-desktop", "PROGRAMDATA:ChatGPT.url"},
        ShortcutCase{"OtherExtensionsAndFolders",
                     {{"APPDATA", "Claude.exe"}, {"APPDATA", "Claude.lnk\\readme.txt"}},
                     "claude-desktop", ""}),
    [](const ::testing::TestParamInfo<ShortcutCase>& tested) { return tested.param.name; });

TEST_F(DetectionTest, ConfiguredWhenTheCurrentFileMentionsTheGateway) {
    const std::string host = gatewayHost();
    ASSERT_FALSE(host.empty());
    EXPECT_NE(std::string(settings::kDefaultGatewayRoot).find(host), std::string::npos);
    std::string upperHost = host;
    for (char& ch : upperHost) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::pair<std::string, bool> cases[] = {
        {"model_provider = \"tovihub\"\nbase_url = \"https://" + host + "/v1\"\n", true},
        {"BASE_URL = \"HTTPS://" + upperHost + "\"", true},
        {"env_key = \"TOVIHUB_API_KEY\"\n", true},
        {"base_url = \"https://api.openai.com/v1\"\n", false},
    };
    for (const auto& [content, configured] : cases) {
        put("USERPROFILE", ".codex\\config.toml", content);
        const AgentState s = detectOneAgentByID("codex-cli");
        EXPECT_EQ(s.Configured, configured) << content;
        EXPECT_EQ(s.ConfigPath, existingOrFirst(resolvedConfigPaths(*agentByID("codex-cli"))));
    }
}

TEST_F(DetectionTest, ClaudeDesktopLooksOnlyAtTheFirstExistingFile) {
    const std::vector<std::string> paths = resolvedConfigPaths(*agentByID("claude-desktop"));
    ASSERT_GE(paths.size(), 2u);
    // Only the second exists and mentions the gateway.
    std::filesystem::create_directories(std::filesystem::path(platform::utf16(paths[1])).parent_path());
    std::ofstream(std::filesystem::path(platform::utf16(paths[1]))) << "{\"TOVIHUB_API_KEY\":1}";
    AgentState s = detectOneAgentByID("claude-desktop");
    EXPECT_EQ(s.ConfigPath, paths[1]);
    EXPECT_TRUE(s.Configured);
    // Now the first exists too, without a mention: it is the current one.
    std::filesystem::create_directories(std::filesystem::path(platform::utf16(paths[0])).parent_path());
    std::ofstream(std::filesystem::path(platform::utf16(paths[0]))) << "{}";
    s = detectOneAgentByID("claude-desktop");
    EXPECT_EQ(s.ConfigPath, paths[0]);
    EXPECT_FALSE(s.Configured);
    // A folder in its place cannot be read: not configured.
    std::filesystem::remove(std::filesystem::path(platform::utf16(paths[0])));
    std::filesystem::create_directories(std::filesystem::path(platform::utf16(paths[0])));
    s = detectOneAgentByID("claude-desktop");
    EXPECT_EQ(s.ConfigPath, paths[0]);
    EXPECT_FALSE(s.Configured);
}

TEST_F(DetectionTest, UnknownIDGivesAnEmptyState) {
    world.onPath(kAllStandins);
    const AgentState s = detectOneAgentByID("Claude");
    EXPECT_EQ(s.Agent.ID, "");
    EXPECT_FALSE(s.Installed);
    EXPECT_FALSE(s.Configured);
    EXPECT_EQ(s.ConfigPath, "");
    EXPECT_FALSE(detectOneAgentMustUpdate("Claude"));
    EXPECT_TRUE(world.runs().empty());
}

struct MustUpdateCase {
    const char* name;
    const char* agentID;
    std::vector<std::string> onPath;
    std::string version;   // the agent's --version output
    std::string latest;    // the latest-version command's output
    bool update;
};

class MustUpdateTest : public DetectionTest, public ::testing::WithParamInterface<MustUpdateCase> {};

TEST_P(MustUpdateTest, DecidesFromInstalledAndLatestVersions) {
    const MustUpdateCase& c = GetParam();
    world.onPath(c.onPath);
    for (const char* command : {"codex", "claude", "grok", "hermes"})
        world.configure(command, {{"--version", {{"stdout", c.version}}},
                                  {"-V", {{"stdout", c.version}}},
                                  {"version", {{"stdout", c.version}}},
                                  {"*", {{"stdout", c.latest}}}});
    world.configure("winget", {{"*", {{"stdout", c.latest}}}});
    world.configure("npm", {{"*", {{"stdout", c.latest}}}});
    world.configure("pipx", {{"*", {{"stdout", c.latest}}}});
    world.configure("powershell", {{"*", {{"stdout", "OpenAI.ChatGPT!App\n"}}}});
    EXPECT_EQ(detectOneAgentMustUpdate(c.agentID), c.update);
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, MustUpdateTest,
    ::testing::Values(
        MustUpdateCase{"NotInstalled", "codex-cli", {"winget"}, "", "Version: 2.0.0", false},
        MustUpdateCase{"SameVersion", "codex-cli", {"codex", "winget"}, "codex-cli 1.2.3\n",
                       "Version: 1.2.3\n", false},
        MustUpdateCase{"NewerVersion", "claude", {"claude", "npm"}, "2.1.3 (Claude Code)\n", "2.1.4\n", true},
        MustUpdateCase{"LatestUnavailable", "hermes", {"hermes"}, "hermes 1.0.0\n", "", false},
        MustUpdateCase{"VersionUnknown", "codex-cli", {"codex", "winget"}, "\n", "Version: 1.2.3\n", true},
        MustUpdateCase{"DesktopAlwaysUpdates", "codex-desktop", {"powershell"}, "", "", true},
        MustUpdateCase{"GrokAsksItself", "grok", {"grok"}, "grok 0.9.1\n", "grok 0.9.1\n", false}),
    [](const ::testing::TestParamInfo<MustUpdateCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace tovi::agents
