#include "script_server.h"

#include "agents/detection.h"
#include "agents/grok_install.h"
#include "agents/install.h"
#include "build_settings.h"
#include "core/programs/agent_catalogue.h"

#include "agent_world.h"

namespace tovi::agents {
namespace {

using tovi::testing::kAllStandins;
using namespace std::chrono_literals;

// The stand-in that answers for a program name: its file name without extension.
std::string standinName(std::string program) {
    program = program.substr(0, program.rfind(".exe"));
    return program;
}

class InstallTest : public tovi::testing::AgentWorldTest {
protected:
    // The runs of the stand-ins themselves, leaving out children they started.
    std::vector<nlohmann::json> commandRuns() {
        std::vector<nlohmann::json> runs;
        for (const auto& run : world.runs()) {
            if (run["name"].get<std::string>().find("-child") == std::string::npos) runs.push_back(run);
        }
        return runs;
    }
};

TEST_F(InstallTest, InstallAndUpdateOfEveryAgentRunExactlyItsCatalogueVector) {
    world.onPath(kAllStandins);
    for (const Agent& agent : allAgents()) {
        for (const bool update : {false, true}) {
            // Grok's install is replaced by the checked script (GrokInstallTest).
            if (agent.ID == "grok" && !update) continue;
            SCOPED_TRACE(agent.ID + (update ? " update" : " install"));
            std::filesystem::remove(world.logPath());
            const std::vector<std::string>& expected =
                update && !agent.UpdateCommand.empty() ? agent.UpdateCommand : agent.InstallCommand;
            ASSERT_FALSE(expected.empty());
            Status status = installOrUpdateAgent(agent.ID, update);
            EXPECT_TRUE(status.ok()) << status.text();
            const auto runs = commandRuns();
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs[0]["name"], standinName(expected[0]));
            EXPECT_EQ(runs[0]["args"], std::vector<std::string>(expected.begin() + 1, expected.end()));
            EXPECT_EQ(runs[0]["stdin"], "null");
            EXPECT_EQ(runs[0]["console_visible"], false);
        }
    }
}

struct FailureCase {
    const char* name;
    const char* agentID;
    std::vector<std::string> onPath;
    nlohmann::json behaviour;  // of the package manager's stand-in
    std::string text;
    std::uint32_t code;
};

class InstallFailureTest : public InstallTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallFailureTest, ReportsTheFailure) {
    const FailureCase& c = GetParam();
    world.onPath(c.onPath);
    for (const char* program : {"npm", "winget", "pipx"}) world.configure(program, {{"*", c.behaviour}});
    Status status = installOrUpdateAgent(c.agentID, false);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.text(), c.text);
    EXPECT_EQ(status.error().code, c.code);
}

const std::string k400(400, 'x');
const std::string kLongCyrillic = [] {
    std::string s = "Error: ";  // 7 bytes, then two-byte letters
    while (s.size() < 500) s += "я";
    return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Failures, InstallFailureTest,
    ::testing::Values(
        FailureCase{"NpmMissing", "claude", {"winget", "pipx"}, {}, "команда npm не найдена", 0},
        FailureCase{"WingetMissing", "codex-cli", {"npm"}, {}, "команда winget не найдена", 0},
        FailureCase{"LastLineShown", "claude", {"npm"},
                    {{"stdout", "npm warn deprecated x\n"}, {"stderr", "npm error code EACCES\n\n  \n"}, {"exit", 1}},
                    "exit status 1: npm error code EACCES", 1},
        FailureCase{"NothingPrinted", "hermes", {"pipx"}, {{"stdout", "\r\n \r\n"}, {"exit", 2}},
                    "exit status 2", 2},
        FailureCase{"LargeCodeInHex", "codex-desktop", {"winget"}, {{"exit", 0x8A150014u}},
                    "exit status 0x8a150014", 0x8A150014u},
        FailureCase{"LongAsciiLine", "openclaw", {"npm"}, {{"stdout", "start\n" + k400 + "\n"}, {"exit", 1}},
                    "exit status 1: " + std::string(300, 'x') + "…", 1},
        FailureCase{"LongLineNotSplitInsideALetter", "openclaw", {"npm"},
                    {{"stdout", kLongCyrillic}, {"exit", 1}},
                    // 7 + 146 * 2 = 299 bytes: the letter starting at byte 299 would end past 300.
                    "exit status 1: " + kLongCyrillic.substr(0, 299) + "…", 1}),
    [](const ::testing::TestParamInfo<FailureCase>& tested) { return tested.param.name; });

TEST_F(InstallTest, AHungInstallerIsKilledWithItsChild) {
    world.onPath({"npm"});
    world.configure("npm", {{"*", {{"stdout", "downloading\n"}, {"child_ms", 120000}, {"sleep_ms", 120000}}}});
    const auto started = std::chrono::steady_clock::now();
    Status status = installOrUpdateAgent("claude", true, InstallSettings{.deadline = 1500ms});
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    EXPECT_EQ(status.text(), "операция превысила время ожидания");
    const auto runs = world.runs();
    EXPECT_EQ(runs.size(), 2u);  // the stand-in and its child
    for (const auto& run : runs) EXPECT_FALSE(tovi::testing::processRuns(run["pid"])) << run.dump();
}

// An installer may leave a helper of its own running (an updater, a service
// starting); it is not the Client's to stop, neither now nor when the Client exits.
TEST_F(InstallTest, AnInstallersHelperRunsOnAfterTheCommand) {
    world.onPath({"npm"});
    world.configure("npm", {{"*", {{"stdout", "added 1 package\n"}, {"child_ms", 60000}}}});
    ASSERT_TRUE(installOrUpdateAgent("claude", false).ok());
    const auto child = world.waitForRun("npm-child");
    ASSERT_TRUE(child);
    EXPECT_TRUE(tovi::testing::processRuns((*child)["pid"]));
    tovi::testing::killProcess((*child)["pid"]);
}

// An installer puts the agent into a new folder and adds that folder to the user's
// search path in the registry. The Client, started before, must find the agent
// right after, and start it with that search path.
TEST_F(InstallTest, AnAgentInstalledIntoANewFolderOnTheUsersSearchPathIsFoundRightAfter) {
    world.onPath({"npm"});
    const auto folder = world.root() / "npm global";
    world.configure("npm", {{"*",
                             {{"copy_self_to", tovi::testing::pathText(folder / "claude.exe")},
                              {"add_to_user_path", tovi::testing::pathText(folder)}}}});
    world.configure("claude", {{"--version", {{"stdout", "2.1.3 (Claude Code)\n"}}}});
    const std::string clientPath = platform::getEnv("PATH");
    ASSERT_FALSE(detectOneAgentByID("claude").Installed);

    ASSERT_TRUE(installOrUpdateAgent("claude", false).ok());
    const AgentState state = detectOneAgentByID("claude");
    EXPECT_TRUE(state.Installed);
    EXPECT_EQ(state.Version, "2.1.3 (Claude Code)");
    const auto probe = world.waitForRun("claude");
    ASSERT_TRUE(probe);
    EXPECT_NE((*probe)["path"].get<std::string>().find(tovi::testing::pathText(folder)), std::string::npos)
        << (*probe)["path"];
    // The Client's own environment stays as it was started.
    EXPECT_EQ(platform::getEnv("PATH"), clientPath);
}

TEST_F(InstallTest, UnknownAgentAndEmptyVector) {
    EXPECT_EQ(installOrUpdateAgent("Codex-cli", false).text(), "неизвестное приложение");
    EXPECT_EQ(runFixedCommand({}).text(), "для этого приложения действие недоступно");
    EXPECT_EQ(runFixedCommand({"  "}).text(), "команда    не найдена");
}

TEST_F(InstallTest, AnArgumentCmdCannotCarryIsNamedNotTakenForAMissingProgram) {
    world.onPath({"npm"});
    EXPECT_EQ(runFixedCommand({"npm", "install", "50%"}).text(), "аргумент \"50%\" нельзя передать cmd.exe");
    EXPECT_TRUE(world.runs().empty());
}

TEST_F(InstallTest, TheProductRunsWithTwentyMinutesAndTheBuildsScriptSettings) {
    const InstallSettings defaults;
    EXPECT_EQ(defaults.deadline, std::chrono::minutes(20));
    EXPECT_EQ(defaults.grokScriptUrl, settings::kGrokInstallScriptUrl);
    EXPECT_EQ(defaults.grokScriptSha256, settings::kGrokInstallScriptSha256);
    EXPECT_FALSE(defaults.plainHttpAllowed);
}

const std::string kScript = "Write-Output 'installing grok'\r\n";
const std::string kScriptSha256 = "837c6c17a30ac4c8dd5af56bf2a12a47d426141c7061b5c606747ab9fc0f127e";

class GrokInstallTest : public InstallTest {
protected:
    GrokInstallTest() : server("/install.ps1", kScript) { world.onPath({"powershell", "grok"}); }
    Status install(const std::string& url, const std::string& sha, bool plainHttpAllowed = true) {
        return installOrUpdateAgent("grok", false, InstallSettings{60s, url, sha, plainHttpAllowed});
    }
    tovi::testing::ScriptServer server;
};

// With a digest in the build only a matching copy runs; without one (the default
// build) the copy downloaded over verified TLS runs as it is.
TEST_F(GrokInstallTest, RunsTheDownloadedCopyOfTheScript) {
    std::string upper = kScriptSha256;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const std::string& sha : {kScriptSha256, " " + upper + "\n", std::string(), std::string(" ")}) {
        SCOPED_TRACE(sha);
        std::filesystem::remove(world.logPath());
        Status status = install(server.url("/install.ps1"), sha);
        EXPECT_TRUE(status.ok()) << status.text();
        const auto runs = world.runs();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0]["name"], "powershell");
        const auto args = runs[0]["args"].get<std::vector<std::string>>();
        ASSERT_EQ(args.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
                  (std::vector<std::string>{"-NoProfile", "-ExecutionPolicy", "Bypass", "-File"}));
        EXPECT_TRUE(args[4].size() > 4 && args[4].substr(args[4].size() - 4) == ".ps1") << args[4];
        EXPECT_EQ(runs[0]["file"], kScript);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(platform::utf16(args[4]))));
    }
}

TEST_F(GrokInstallTest, AFailingScriptReportsItsLastLine) {
    world.configure("powershell", {{"*", {{"stderr", "Install failed: no access\r\n"}, {"exit", 1}}}});
    EXPECT_EQ(install(server.url("/install.ps1"), kScriptSha256).text(),
              "exit status 1: Install failed: no access");
}

struct RefusalCase {
    const char* name;
    std::string path;      // on the test server; empty: a port nobody listens on
    std::string sha;
    bool plainHttpAllowed;
    std::string textStart;
    bool requested;  // the server saw a request
};

class GrokRefusalTest : public GrokInstallTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(GrokRefusalTest, RunsNothingWithoutAMatchingScript) {
    const RefusalCase& c = GetParam();
    const std::string url = c.path.empty() ? "http://127.0.0.1:1/install.ps1" : server.url(c.path);
    Status status = install(url, c.sha, c.plainHttpAllowed);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.text().rfind(c.textStart, 0), 0u) << status.text();
    EXPECT_EQ(server.requests() > 0, c.requested);
    EXPECT_TRUE(world.runs().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, GrokRefusalTest,
    ::testing::Values(
        RefusalCase{"DigestDiffers", "/install.ps1", std::string(64, 'a'), true,
                    "установочный скрипт Grok не прошёл проверку: его контрольная сумма не совпадает",
                    true},
        RefusalCase{"DigestMalformed", "/install.ps1", kScriptSha256.substr(1), true,
                    "установочный скрипт Grok не прошёл проверку", true},
        RefusalCase{"NotFound", "/missing.ps1", kScriptSha256, true,
                    "не удалось загрузить установочный скрипт Grok: сервер ответил 404", true},
        RefusalCase{"NoServer", "", kScriptSha256, true, "не удалось загрузить установочный скрипт Grok: ",
                    false},
        RefusalCase{"NotFoundWithoutDigest", "/missing.ps1", "", true,
                    "не удалось загрузить установочный скрипт Grok: сервер ответил 404", true},
        RefusalCase{"PlainHttp", "/install.ps1", kScriptSha256, false,
                    "установка Grok недоступна: адрес установочного скрипта должен начинаться с https://",
                    false},
        RefusalCase{"PlainHttpWithoutDigest", "/install.ps1", "", false,
                    "установка Grok недоступна: адрес установочного скрипта должен начинаться с https://",
                    false}),
    [](const ::testing::TestParamInfo<RefusalCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace tovi::agents
