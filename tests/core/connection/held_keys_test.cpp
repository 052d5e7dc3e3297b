// Which key a connected agent sends, read back from what each writer writes, and
// what its row says about it next to the stored key.
#include "core/connection/held_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/account/key_status.h"
#include "core/config/agent_json_values.h"
#include "core/config/json_object_merge.h"
#include "core/config/toml_compose.h"
#include "core/config/yaml_compose.h"
#include "core/window/agent_row_view.h"

namespace tovi {
namespace {

constexpr char kRoot[] = "https://api.tovihub.ru";
constexpr char kA[] = "tovi-old-key-0001";
constexpr char kB[] = "tovi-new-key-0002";
constexpr char kRefusal[] = R"({"ok":false,"message":"ключ отключён продавцом"})";

const std::vector<std::string> kRoots{kRoot};

std::string ok(Result<std::string> text) {
    EXPECT_TRUE(text.ok()) << text.error().text;
    return text ? *text : std::string();
}

using Variables = std::map<std::string, std::string, std::less<>>;

VariableLookup lookupIn(const Variables& variables) {
    return [&variables](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

// Connects the agent with key and reads its files back as detection does. Codex's
// variable is set to the same key, as its connect does.
using ConnectedReadBack = std::function<HeldKeys(const std::string& key)>;

HeldKeys codexHeld(const std::string& config, const std::optional<std::string>& auth,
                   const Variables& variables) {
    HeldKeys held = heldKeys(
        codexEndpoint(config, auth ? FileText(*auth) : std::nullopt, lookupIn(variables)), kRoots);
    addCodexAuthKey(held, auth ? FileText(*auth) : std::nullopt);
    return held;
}

const std::map<std::string, ConnectedReadBack>& writers() {
    static const std::map<std::string, ConnectedReadBack> table = {
        {"claude",
         [](const std::string& key) {
             return heldKeys(claudeCodeEndpoint(ok(mergeJsonText("", claudeSettingsValues(kRoot, key)))),
                             kRoots);
         }},
        {"claude-desktop",
         [](const std::string& key) {
             const std::string config = ok(mergeJsonText("", claudeDesktopModeValues()));
             const std::string profile = ok(composeClaudeDesktopProfile("", kRoot, key));
             return heldKeys(claudeDesktopEndpoint(config, profile), kRoots);
         }},
        {"codex",
         [](const std::string& key) {
             return codexHeld(ok(composeCodexConfig("", kRoot)),
                              ok(mergeJsonText("", codexAuthValues(key))),
                              {{"TOVIHUB_API_KEY", key}});
         }},
        {"grok",
         [](const std::string& key) {
             const Variables none;
             return heldKeys(grokEndpoint(ok(composeGrokConfig("", kRoot, key)), lookupIn(none)),
                             kRoots);
         }},
        {"openclaw-json",
         [](const std::string& key) {
             return heldKeys(openClawJSONEndpoint(ok(composeOpenClawJSON("", kRoot, key))), kRoots);
         }},
        {"openclaw-yaml",
         [](const std::string& key) {
             const Variables none;
             return heldKeys(
                 openClawYAMLEndpoint(ok(composeOpenClawYAML("", kRoot, key)), lookupIn(none)),
                 kRoots);
         }},
        {"hermes",
         [](const std::string& key) {
             const Variables none;
             return heldKeys(hermesEndpoint(ok(composeHermesConfig("", kRoot, key)), lookupIn(none)),
                             kRoots);
         }},
    };
    return table;
}

KeyRefusals refusing(const std::vector<std::string>& keys) {
    KeyRefusals refusals;
    for (const std::string& key : keys) refusals.note(key, keyAnswerFromReply(401, kRefusal));
    return refusals;
}

TEST(HeldKeysTest, EveryWritersFileReadsBackTheKeyItWasConnectedWith) {
    struct Case {
        const char* name;
        const char* stored;  // "" : no key stored
        const char* inFile;
        std::vector<std::string> refused;
        RowKey row;
        bool offered;  // connecting again would bring the stored key
    };
    const Case cases[] = {
        {"connected with the stored key", kB, kB, {}, RowKey::current, false},
        {"connected with the earlier key", kB, kA, {}, RowKey::other, true},
        {"the stored key, refused", kB, kB, {kB}, RowKey::refused, false},
        {"the earlier key, which the gateway refused", kB, kA, {kA}, RowKey::refused, true},
        {"the earlier key; the stored one refused", kB, kA, {kB}, RowKey::other, true},
        {"no key stored", "", kA, {}, RowKey::unknown, false},
        {"no key stored, the key in the file refused", "", kA, {kA}, RowKey::unknown, false},
    };
    for (const auto& [writer, readBack] : writers()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(writer + ": " + c.name);
            const HeldKeys held = readBack(c.inFile);
            ASSERT_TRUE(held.known);
            EXPECT_EQ(rowKey(held, c.stored, refusing(c.refused)), c.row);
            EXPECT_EQ(holdsAnotherKey(held, c.stored), c.offered);
        }
    }
}

TEST(HeldKeysTest, CodexHoldsTheKeyOfItsVariableAndOfAuthJson) {
    const std::string config = ok(composeCodexConfig("", kRoot));
    const std::string authA = ok(mergeJsonText("", codexAuthValues(kA)));
    const std::string authB = ok(mergeJsonText("", codexAuthValues(kB)));
    // The user's own ChatGPT sign-in: no API key in auth.json.
    const std::string signedIn = R"({"tokens": {"id_token": "x"}, "OPENAI_API_KEY": null})";
    struct Case {
        const char* name;
        std::optional<std::string> variable;
        std::optional<std::string> auth;
        RowKey row;
    };
    const Case cases[] = {
        {"both the stored key", kB, authB, RowKey::current},
        {"both the earlier key", kA, authA, RowKey::other},
        {"the variable moved on, auth.json did not", kB, authA, RowKey::other},
        {"auth.json moved on, the variable did not", kA, authB, RowKey::other},
        {"no variable", std::nullopt, authB, RowKey::other},
        {"no variable, no auth.json", std::nullopt, std::nullopt, RowKey::other},
        {"the variable, no auth.json", kB, std::nullopt, RowKey::current},
        {"the variable, auth.json of a sign-in", kB, signedIn, RowKey::current},
        {"the variable, auth.json unreadable", kB, std::string("{not json"), RowKey::current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Variables variables;
        if (c.variable) variables["TOVIHUB_API_KEY"] = *c.variable;
        const HeldKeys held = codexHeld(config, c.auth, variables);
        EXPECT_EQ(rowKey(held, kB, KeyRefusals{}), c.row);
        EXPECT_EQ(holdsAnotherKey(held, kB), c.row == RowKey::other);
    }
}

// What the user changes after connect decides, not what connect wrote: a key
// typed over ours, a second key beside it, a provider of the user's own chosen,
// and files the user never connected.
TEST(HeldKeysTest, FilesEditedAfterConnectAreReadAsTheyAreNow) {
    const Variables none;
    const std::string claude = ok(mergeJsonText("", claudeSettingsValues(kRoot, kB)));
    struct Case {
        const char* name;
        HeldKeys held;
        RowKey row;
    };
    const Case cases[] = {
        {"Claude Code: the token typed over by the earlier key",
         heldKeys(claudeCodeEndpoint(
                      ok(mergeJsonText(claude, JsonValue::object({{"env", JsonValue::object({{"ANTHROPIC_AUTH_TOKEN", kA}})}})))),
                  kRoots),
         RowKey::other},
        {"Claude Code: an API key of another beside the token",
         heldKeys(claudeCodeEndpoint(
                      ok(mergeJsonText(claude, JsonValue::object({{"env", JsonValue::object({{"ANTHROPIC_API_KEY", kA}})}})))),
                  kRoots),
         RowKey::other},
        {"Claude Code: the token removed",
         heldKeys(claudeCodeEndpoint(R"({"env": {"ANTHROPIC_BASE_URL": "https://api.tovihub.ru"},
                                                  "model": "opus"})"),
                  kRoots),
         RowKey::other},
        {"Claude Code: sent to Anthropic with the user's own key",
         heldKeys(claudeCodeEndpoint(R"({"env": {"ANTHROPIC_BASE_URL": "https://api.anthropic.com",
                                                  "ANTHROPIC_API_KEY": "sk-ant-own"}})"),
                  kRoots),
         RowKey::unknown},
        {"Grok: the key typed over in its table",
         heldKeys(grokEndpoint(R"([models]
default = "tovihub"

[model.tovihub]
base_url = "https://api.tovihub.ru/v1"
api_key = "tovi-old-key-0001"
)",
                               lookupIn(none)),
                  kRoots),
         RowKey::other},
        {"Grok: the user's own model chosen",
         heldKeys(grokEndpoint(R"([models]
default = "mine"

[model.mine]
base_url = "https://llm.example.com/v1"
api_key = "own-key"

[model.tovihub]
base_url = "https://api.tovihub.ru/v1"
api_key = "tovi-old-key-0001"
)",
                               lookupIn(none)),
                  kRoots),
         RowKey::unknown},
        {"Hermes: a provider of the user's own",
         heldKeys(hermesEndpoint(R"(model:
  provider: mine
providers:
  mine:
    base_url: https://llm.example.com/v1
    api_key: own-key
  tovihub:
    base_url: https://api.tovihub.ru/v1
    api_key: tovi-old-key-0001
)",
                                 lookupIn(none)),
                  kRoots),
         RowKey::unknown},
        {"OpenClaw: the primary model of another provider",
         heldKeys(openClawJSONEndpoint(R"({"agents": {"defaults": {"model": {"primary": "mine/m1"}}},
  "models": {"providers": {
    "mine": {"baseUrl": "https://llm.example.com/v1", "apiKey": "own-key"},
    "tovihub": {"baseUrl": "https://api.tovihub.ru/v1", "apiKey": "tovi-old-key-0001"}}}})"),
                  kRoots),
         RowKey::unknown},
        {"no file at all", heldKeys(claudeCodeEndpoint(std::nullopt), kRoots), RowKey::unknown},
        {"a file that does not parse", heldKeys(openClawJSONEndpoint("{\"models\": "), kRoots),
         RowKey::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowKey(c.held, kB, KeyRefusals{}), c.row);
        EXPECT_EQ(holdsAnotherKey(c.held, kB), c.row == RowKey::other);
    }
}

TEST(HeldKeysTest, TheRowSaysWhichKeyItsAgentSends) {
    struct Case {
        bool configured;
        RowKey key;
        const char* state;
        RowTone tone;
    };
    const Case cases[] = {
        {true, RowKey::unknown, "Подключено  ·  1.0", RowTone::success},
        {true, RowKey::current, "Подключено  ·  1.0", RowTone::success},
        {true, RowKey::other, "Подключено с другим ключом  ·  1.0", RowTone::warning},
        {true, RowKey::refused, "Подключено с отклонённым ключом  ·  1.0", RowTone::error},
        // Not connected: the key says nothing.
        {false, RowKey::other, "Установлено  ·  1.0", RowTone::text},
    };
    for (const Case& c : cases) {
        const AgentRowView view = agentRowView(true, c.configured, "1.0", c.key);
        EXPECT_EQ(view.state, c.state);
        EXPECT_EQ(view.tone, c.tone) << c.state;
    }
}

}  // namespace
}  // namespace tovi
