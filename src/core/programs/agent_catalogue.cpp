#include "core/programs/agent_catalogue.h"

#include <array>

#include "build_settings.h"
#include "core/base/text.h"
#include "core/programs/windows_path.h"

namespace tovi {

namespace {

using Args = std::vector<std::string>;

// Hermes's homes as it looks for them: the variable that overrides the others, its
// Windows home, and the home in the profile that its script installer makes (on
// Windows too).
constexpr char kHermesHomeOverride[] = "%HERMES_HOME%\\config.yaml";
constexpr char kHermesWindowsHome[] = "%LOCALAPPDATA%\\hermes\\config.yaml";
constexpr char kHermesProfileHome[] = "%USERPROFILE%\\.hermes\\config.yaml";

Args wingetStore(const char* verb, bool packageAgreements) {
    Args a{"winget", verb, "--id", "9PLM9XGG6VKS", "--source", "msstore", "--accept-source-agreements"};
    if (packageAgreements) a.push_back("--accept-package-agreements");
    return a;
}

Args wingetExact(const char* verb, const char* id, bool sourceAgreements, bool packageAgreements) {
    Args a{"winget", verb, "--id", id, "--exact"};
    if (sourceAgreements) a.push_back("--accept-source-agreements");
    if (packageAgreements) a.push_back("--accept-package-agreements");
    return a;
}

std::vector<Agent> buildCatalogue() {
    std::vector<Agent> agents;
    agents.push_back(Agent{
        "codex-desktop", "ChatGPT Desktop",
        {"%USERPROFILE%\\.codex\\config.toml", "%USERPROFILE%\\.codex\\auth.json"}, "",
        wingetStore("install", true), wingetStore("upgrade", true), {},
        wingetStore("show", false), true});
    agents.push_back(Agent{
        "codex-cli", "Codex CLI",
        {"%USERPROFILE%\\.codex\\config.toml", "%USERPROFILE%\\.codex\\auth.json"}, "codex",
        wingetExact("install", "OpenAI.Codex", true, true),
        wingetExact("upgrade", "OpenAI.Codex", true, true),
        wingetExact("uninstall", "OpenAI.Codex", false, false),
        wingetExact("show", "OpenAI.Codex", true, false), false});
    agents.push_back(Agent{
        "claude-desktop", "Claude Desktop",
        {"%LOCALAPPDATA%\\Claude-3p\\claude_desktop_config.json",
         "%LOCALAPPDATA%\\Claude\\claude_desktop_config.json",
         "%LOCALAPPDATA%\\Claude-3p\\configLibrary\\00000000-0000-4000-8000-000000f0a001.json"},
        "", wingetExact("install", "Anthropic.Claude", true, true),
        wingetExact("upgrade", "Anthropic.Claude", true, true), {},
        wingetExact("show", "Anthropic.Claude", true, false), true});
    agents.push_back(Agent{
        "claude", "Claude Code",
        {"%USERPROFILE%\\.claude\\settings.json", "%USERPROFILE%\\.claude\\config.json"}, "claude",
        {"npm", "install", "-g", "@anthropic-ai/claude-code"},
        {"npm", "install", "-g", "@anthropic-ai/claude-code@latest"},
        {"npm", "uninstall", "-g", "@anthropic-ai/claude-code"},
        {"npm", "view", "@anthropic-ai/claude-code", "version"}, false});
    agents.push_back(Agent{
        "grok", "Grok Build", {"%USERPROFILE%\\.grok\\config.toml"}, "grok",
        {"powershell.exe", "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
         std::string("irm ") + settings::kGrokInstallScriptUrl + " | iex"},
        {"grok", "update"}, {}, {"grok", "--version"}, false});
    // OpenClaw is published in the npm registry as "openclaw".
    agents.push_back(Agent{
        "openclaw", "OpenClaw",
        {"%USERPROFILE%\\.openclaw\\openclaw.json", "%USERPROFILE%\\.openclaw\\config.yml"},
        "openclaw", {"npm", "install", "-g", "openclaw"}, {"npm", "install", "-g", "openclaw@latest"},
        {"npm", "uninstall", "-g", "openclaw"}, {"npm", "view", "openclaw", "version"}, false});
    // Only one of these is Hermes's file on a machine: see hermesConfigPath.
    agents.push_back(Agent{
        "hermes", "Hermes", {kHermesHomeOverride, kHermesWindowsHome, kHermesProfileHome},
        "hermes", {"pipx", "install", "hermes-agent"}, {"pipx", "upgrade", "hermes-agent"},
        {"pipx", "uninstall", "hermes-agent"},
        {"pipx", "runpip", "hermes-agent", "show", "hermes-agent"}, false});
    return agents;
}

const std::vector<Agent>& catalogue() {
    static const std::vector<Agent> table = buildCatalogue();
    return table;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

// Variables a template may name, in the order they are expanded.
constexpr std::array<const char*, 4> kPathVariables = {"APPDATA", "LOCALAPPDATA", "USERPROFILE",
                                                       "HERMES_HOME"};

}  // namespace

std::vector<Agent> allAgents() { return catalogue(); }

std::optional<Agent> agentByID(std::string_view id) {
    for (const Agent& a : catalogue())
        if (a.ID == id) return a;
    return std::nullopt;
}

std::string expandConfigPath(std::string_view pathTemplate, const EnvLookup& env) {
    std::string text = trimSpace(pathTemplate);
    if (text.empty()) return {};
    for (const char* name : kPathVariables) {
        std::string value = env(name);
        if (!value.empty()) replaceAll(text, std::string("%") + name + "%", value);
    }
    if (text.size() >= 2 && text[0] == '~' && (text[1] == '\\' || text[1] == '/')) {
        std::string home = env("USERPROFILE");
        if (!home.empty()) text = home + "\\" + text.substr(2);
    }
    return cleanWindowsPath(text);
}

bool isUsableConfigPath(std::string_view path) {
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return true;
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

std::string hermesConfigPath(const EnvLookup& env, const FolderExists& folderExists) {
    if (!env("HERMES_HOME").empty()) {
        std::string path = expandConfigPath(kHermesHomeOverride, env);
        return isUsableConfigPath(path) ? path : std::string();
    }
    std::string fallback;
    for (const char* pathTemplate : {kHermesWindowsHome, kHermesProfileHome}) {
        std::string path = expandConfigPath(pathTemplate, env);
        if (!isUsableConfigPath(path)) continue;
        // A home that holds Hermes's data wins: writing into another would either
        // change nothing Hermes reads or move it away from the user's data.
        if (folderExists(std::string(folderOf(path)))) return path;
        if (fallback.empty()) fallback = std::move(path);
    }
    return fallback;
}

std::vector<std::string> resolvedConfigPaths(const Agent& agent, const EnvLookup& env,
                                             const FolderExists& folderExists) {
    if (agent.ID == "hermes") {
        std::string path = hermesConfigPath(env, folderExists);
        if (path.empty()) return {};
        return {std::move(path)};
    }
    std::vector<std::string> kept;
    std::vector<std::string> keptLower;
    for (const std::string& t : agent.ConfigPaths) {
        std::string path = expandConfigPath(t, env);
        // A placeholder left unexpanded, or a relative path, would point into the
        // working folder: such a path is no path at all.
        if (path.empty() || !isUsableConfigPath(path)) continue;
        std::string lower = unicodeLower(path);
        bool seen = false;
        for (const auto& k : keptLower) seen = seen || k == lower;
        if (seen) continue;
        kept.push_back(std::move(path));
        keptLower.push_back(std::move(lower));
    }
    return kept;
}

}  // namespace tovi
