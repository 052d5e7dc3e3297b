#include "core/programs/agent_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "build_settings.h"

namespace tovi {
namespace {

using Args = std::vector<std::string>;

TEST(AgentCatalogueTest, HoldsSevenAgentsInRowOrder) {
    struct Row {
        const char* id;
        const char* name;
        const char* command;
        bool desktop;
    };
    const Row expected[] = {
        {"codex-desktop", "ChatGPT Desktop", "", true}, {"codex-cli", "Codex CLI", "codex", false},
        {"claude-desktop", "Claude Desktop", "", true}, {"claude", "Claude Code", "claude", false},
        {"grok", "Grok Build", "grok", false},           {"openclaw", "OpenClaw", "openclaw", false},
        {"hermes", "Hermes", "hermes", false},
    };
    const auto agents = allAgents();
    ASSERT_EQ(agents.size(), std::size(expected));
    for (size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(agents[i].ID, expected[i].id);
        EXPECT_EQ(agents[i].Name, expected[i].name);
        EXPECT_EQ(agents[i].Command, expected[i].command);
        EXPECT_EQ(agents[i].Desktop, expected[i].desktop);
    }
}

TEST(AgentCatalogueTest, CommandVectors) {
    const Args acceptBoth{"--accept-source-agreements", "--accept-package-agreements"};
    auto join = [](Args a, const Args& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Args store{"--id", "9PLM9XGG6VKS", "--source", "msstore"};
    struct Case {
        const char* id;
        Args install, update, uninstall, latest;
    };
    const Case cases[] = {
        {"codex-desktop", join(join({"winget", "install"}, store), acceptBoth),
         join(join({"winget", "upgrade"}, store), acceptBoth), {},
         join(join({"winget", "show"}, store), {"--accept-source-agreements"})},
        {"codex-cli", join({"winget", "install", "--id", "OpenAI.Codex", "--exact"}, acceptBoth),
         join({"winget", "upgrade", "--id", "OpenAI.Codex", "--exact"}, acceptBoth),
         {"winget", "uninstall", "--id", "OpenAI.Codex", "--exact"},
         {"winget", "show", "--id", "OpenAI.Codex", "--exact", "--accept-source-agreements"}},
        {"claude-desktop",
         join({"winget", "install", "--id", "Anthropic.Claude", "--exact"}, acceptBoth),
         join({"winget", "upgrade", "--id", "Anthropic.Claude", "--exact"}, acceptBoth), {},
         {"winget", "show", "--id", "Anthropic.Claude", "--exact", "--accept-source-agreements"}},
        {"claude", {"npm", "install", "-g", "@anthropic-ai/claude-code"},
         {"npm", "install", "-g", "@anthropic-ai/claude-code@latest"},
         {"npm", "uninstall", "-g", "@anthropic-ai/claude-code"},
         {"npm", "view", "@anthropic-ai/claude-code", "version"}},
        {"grok",
         {"powershell.exe", "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
          std::string("irm ") + settings::kGrokInstallScriptUrl + " | iex"},
         {"grok", "update"}, {}, {"grok", "--version"}},
        {"openclaw", {"npm", "install", "-g", "openclaw"}, {"npm", "install", "-g", "openclaw@latest"},
         {"npm", "uninstall", "-g", "openclaw"}, {"npm", "view", "openclaw", "version"}},
        {"hermes", {"pipx", "install", "hermes-agent"}, {"pipx", "upgrade", "hermes-agent"},
         {"pipx", "uninstall", "hermes-agent"},
         {"pipx", "runpip", "hermes-agent", "show", "hermes-agent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto agent = agentByID(c.id);
        ASSERT_TRUE(agent);
        EXPECT_EQ(agent->InstallCommand, c.install);
        EXPECT_EQ(agent->UpdateCommand, c.update);
        EXPECT_EQ(agent->UninstallCommand, c.uninstall);
        EXPECT_EQ(agent->LatestCommand, c.latest);
    }
}

TEST(AgentCatalogueTest, LookupIsExactAndCaseSensitive) {
    EXPECT_TRUE(agentByID("claude"));
    EXPECT_FALSE(agentByID("Claude"));
    EXPECT_FALSE(agentByID(""));
    EXPECT_FALSE(agentByID("claude "));
}

TEST(AgentCatalogueTest, CopiesDoNotChangeTheTable) {
    auto agents = allAgents();
    agents[0].Name = "changed";
    EXPECT_EQ(allAgents()[0].Name, "ChatGPT Desktop");
}

EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](std::string_view name) {
        auto it = vars.find(std::string(name));
        return it == vars.end() ? std::string() : it->second;
    };
}

const FolderExists noFolders = [](const std::string&) { return false; };

TEST(ExpandConfigPathTest, Table) {
    const auto env = fakeEnv({{"USERPROFILE", "C:\\Users\\user"},
                              {"APPDATA", "C:\\Users\\user\\AppData\\Roaming"},
                              {"LOCALAPPDATA", "C:\\Users\\user\\AppData\\Local"}});
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"%USERPROFILE%\\.grok\\config.toml", "C:\\Users\\user\\.grok\\config.toml"},
        {"%APPDATA%\\x", "C:\\Users\\user\\AppData\\Roaming\\x"},
        {"%LOCALAPPDATA%\\Claude\\a.json", "C:\\Users\\user\\AppData\\Local\\Claude\\a.json"},
        {"  ~/.grok/config.toml", "C:\\Users\\user\\.grok\\config.toml"},
        {"~\\.grok", "C:\\Users\\user\\.grok"},
        {"~x\\.grok", "~x\\.grok"},
        {"%userprofile%\\a", "%userprofile%\\a"},
        {"%HERMES_HOME%\\config.yaml", "%HERMES_HOME%\\config.yaml"},
        {"   ", ""},
        {"", ""},
        {"%USERPROFILE%\\%USERPROFILE%", "C:\\Users\\user\\C:\\Users\\user"},
    };
    for (const Case& c : cases) EXPECT_EQ(expandConfigPath(c.input, env), c.expected) << c.input;
}

TEST(ExpandConfigPathTest, UnsetVariablesKeepTheirPlaceholders) {
    const auto env = fakeEnv({});
    EXPECT_EQ(expandConfigPath("%USERPROFILE%\\.grok\\config.toml", env),
              "%USERPROFILE%\\.grok\\config.toml");
    EXPECT_EQ(expandConfigPath("~/.grok/config.toml", env), "~\\.grok\\config.toml");
    EXPECT_EQ(expandConfigPath("%HERMES_HOME%\\config.yaml", fakeEnv({{"HERMES_HOME", "D:\\h"}})),
              "D:\\h\\config.yaml");
}

TEST(ResolvedConfigPathsTest, CodexPathsInOrder) {
    auto codex = agentByID("codex-cli");
    ASSERT_TRUE(codex);
    EXPECT_EQ(resolvedConfigPaths(*codex, fakeEnv({{"USERPROFILE", "C:\\Users\\user"}}), noFolders),
              (std::vector<std::string>{"C:\\Users\\user\\.codex\\config.toml",
                                        "C:\\Users\\user\\.codex\\auth.json"}));
}

TEST(ResolvedConfigPathsTest, DropsBlankCaseDuplicateAndUnexpandedPaths) {
    Agent agent;
    agent.ConfigPaths = {"  ",
                         "%USERPROFILE%\\Файл.json",
                         "%APPDATA%\\файл.JSON",
                         "%LOCALAPPDATA%\\other.json",
                         "%USERPROFILE%/other.json"};
    // APPDATA names the same folder as USERPROFILE in another letter case;
    // LOCALAPPDATA is unset, so its path would be relative to the working folder.
    const auto env = fakeEnv({{"USERPROFILE", "C:\\Users\\Ann"}, {"APPDATA", "c:\\users\\ann"}});
    EXPECT_EQ(resolvedConfigPaths(agent, env, noFolders),
              (std::vector<std::string>{"C:\\Users\\Ann\\Файл.json", "C:\\Users\\Ann\\other.json"}));
}

// Hermes reads one home; writing or probing any other would miss the user's data.
TEST(ResolvedConfigPathsTest, HermesUsesTheOneHomeItReads) {
    const char* const kLocal = "C:\\Users\\u\\AppData\\Local";
    const char* const kProfile = "C:\\Users\\u";
    const std::string newHome = std::string(kLocal) + "\\hermes";
    const std::string oldHome = std::string(kProfile) + "\\.hermes";
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::set<std::string> folders;
        std::string expected;
    };
    const std::map<std::string, std::string> profile{{"USERPROFILE", kProfile}, {"LOCALAPPDATA", kLocal}};
    auto with = [&](std::map<std::string, std::string> extra) {
        extra.insert(profile.begin(), profile.end());
        return extra;
    };
    const Case cases[] = {
        {"OnlyTheProfileHome", profile, {oldHome}, oldHome + "\\config.yaml"},
        {"OnlyTheWindowsHome", profile, {newHome}, newHome + "\\config.yaml"},
        {"BothHomesTheWindowsOneWins", profile, {oldHome, newHome}, newHome + "\\config.yaml"},
        {"NeitherHomeANewInstallGoesToTheWindowsOne", profile, {}, newHome + "\\config.yaml"},
        {"HomeVariableWithItsFolder", with({{"HERMES_HOME", "D:\\Hermes Data\\"}}),
         {"D:\\Hermes Data", oldHome, newHome}, "D:\\Hermes Data\\config.yaml"},
        {"HomeVariableWithoutItsFolder", with({{"HERMES_HOME", "D:\\hermes"}}), {oldHome, newHome},
         "D:\\hermes\\config.yaml"},
        {"HomeVariableUnderTheProfile", with({{"HERMES_HOME", "~/hermes-work"}}), {oldHome},
         std::string(kProfile) + "\\hermes-work\\config.yaml"},
        // Hermes would read a folder relative to wherever it is started: no file of ours.
        {"RelativeHomeVariable", with({{"HERMES_HOME", "hermes"}}), {oldHome, newHome}, ""},
        {"NoLocalAppDataTheProfileHome", {{"USERPROFILE", kProfile}}, {}, oldHome + "\\config.yaml"},
        {"NoProfileAtAll", {}, {}, ""},
    };
    const auto hermes = agentByID("hermes");
    ASSERT_TRUE(hermes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> asked;
        const FolderExists folderExists = [&](const std::string& path) {
            asked.push_back(path);
            return c.folders.count(path) > 0;
        };
        EXPECT_EQ(hermesConfigPath(fakeEnv(c.env), folderExists), c.expected);
        const std::vector<std::string> expectedList =
            c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
        EXPECT_EQ(resolvedConfigPaths(*hermes, fakeEnv(c.env), folderExists), expectedList);
        // Only folders are asked about, never the file itself.
        for (const std::string& path : asked) EXPECT_EQ(path.find("config.yaml"), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace tovi
