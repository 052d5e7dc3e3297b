#include "core/connection/agent_endpoint.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "core/config/agent_json_values.h"
#include "core/config/toml_compose.h"
#include "core/config/yaml_compose.h"

namespace tovi {
namespace {

constexpr char kKey[] = "tovi-test-key-0001";
constexpr char kRoot[] = "https://gw.example";
constexpr char kOpenAIBase[] = "https://gw.example/v1";

struct Expected {
    EndpointFault fault = EndpointFault::none;
    std::string address;
    std::string key;
    std::string detail;
};

Expected works(std::string address, std::string key = kKey) {
    return {EndpointFault::none, std::move(address), std::move(key), {}};
}
Expected failing(EndpointFault fault, std::string detail = {}) {
    return {fault, {}, {}, std::move(detail)};
}

void expectEndpoint(const AgentEndpoint& got, const Expected& want, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(got.fault, want.fault);
    EXPECT_EQ(got.detail, want.detail);
    if (want.fault != EndpointFault::none) return;
    EXPECT_EQ(got.address, want.address);
    EXPECT_EQ(got.key, want.key);
}

VariableLookup variablesOf(std::map<std::string, std::string, std::less<>> values) {
    return [values](std::string_view name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const char kClaudeConnected[] = R"({
  "env": {
    "ANTHROPIC_API_KEY": "tovi-test-key-0001",
    "ANTHROPIC_AUTH_TOKEN": "tovi-test-key-0001",
    "ANTHROPIC_BASE_URL": "https://gw.example",
    "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "1"
  },
  "model": "opus"
}
)";

TEST(AgentEndpointTest, ClaudeCodeSettings) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        Expected want;
        bool bearer;
        std::string alsoApiKey;
    };
    const Case cases[] = {
        {"connected", kClaudeConnected, works(kRoot), true, kKey},
        {"only the api key left",
         R"({"env": {"ANTHROPIC_BASE_URL": "https://gw.example/", "ANTHROPIC_API_KEY": "k-only-api-key"}})",
         works("https://gw.example/", "k-only-api-key"), false, ""},
        {"only the token left",
         R"({"env": {"ANTHROPIC_BASE_URL": "https://gw.example", "ANTHROPIC_AUTH_TOKEN": "k-token"}})",
         works(kRoot, "k-token"), true, ""},
        {"user changed the token",
         R"({"env": {"ANTHROPIC_BASE_URL": "https://gw.example", "ANTHROPIC_AUTH_TOKEN": "other", "ANTHROPIC_API_KEY": "tovi-test-key-0001"}})",
         works(kRoot, "other"), true, kKey},
        {"address edited elsewhere",
         R"({"env": {"ANTHROPIC_BASE_URL": "https://api.anthropic.com", "ANTHROPIC_AUTH_TOKEN": "tovi-test-key-0001"}})",
         works("https://api.anthropic.com"), true, ""},
        {"our keys removed", R"({"env": {"ANTHROPIC_BASE_URL": "https://gw.example"}})",
         failing(EndpointFault::keyMissing), true, ""},
        {"keys of another type",
         R"({"env": {"ANTHROPIC_BASE_URL": "https://gw.example", "ANTHROPIC_AUTH_TOKEN": 5}})",
         failing(EndpointFault::keyMissing), true, ""},
        {"address removed", R"({"env": {"ANTHROPIC_AUTH_TOKEN": "tovi-test-key-0001"}})",
         failing(EndpointFault::addressMissing), true, ""},
        {"env removed", R"({"model": "opus"})", failing(EndpointFault::notConnected), true, ""},
        {"no file", std::nullopt, failing(EndpointFault::notConnected), true, ""},
        {"not JSON", "{\"env\": {,}", failing(EndpointFault::unreadable), true, ""},
    };
    for (const Case& c : cases) {
        const AgentEndpoint got = claudeCodeEndpoint(c.text ? FileText(*c.text) : std::nullopt);
        expectEndpoint(got, c.want, c.name);
        if (c.want.fault != EndpointFault::none) continue;
        EXPECT_EQ(got.form, ModelsForm::anthropic) << c.name;
        EXPECT_EQ(got.bearer, c.bearer) << c.name;
        EXPECT_EQ(got.alsoApiKey, c.alsoApiKey) << c.name;
    }
}

TEST(AgentEndpointTest, ClaudeDesktopProfile) {
    const std::string profile = *composeClaudeDesktopProfile("", kRoot, kKey);
    const std::string thirdParty = R"({"deploymentMode": "3p"})";
    struct Case {
        const char* name;
        std::optional<std::string> config;
        std::optional<std::string> profile;
        Expected want;
        bool bearer;
    };
    const Case cases[] = {
        {"connected", thirdParty, profile, works(kRoot), true},
        {"profile edited", thirdParty,
         R"({"inferenceProvider": "gateway", "inferenceGatewayBaseUrl": "https://other.example", "inferenceGatewayApiKey": "k2", "inferenceGatewayAuthScheme": "x-api-key"})",
         works("https://other.example", "k2"), false},
        {"key removed from the profile", thirdParty,
         R"({"inferenceProvider": "gateway", "inferenceGatewayBaseUrl": "https://gw.example"})",
         failing(EndpointFault::keyMissing), true},
        {"first-party mode again", R"({"deploymentMode": "1p"})", profile,
         failing(EndpointFault::notConnected), true},
        {"another provider", thirdParty, R"({"inferenceProvider": "bedrock"})",
         failing(EndpointFault::notConnected), true},
        {"no profile", thirdParty, std::nullopt, failing(EndpointFault::notConnected), true},
        {"no desktop config", std::nullopt, profile, failing(EndpointFault::notConnected), true},
        {"broken desktop config", "{", profile,
         failing(EndpointFault::unreadable, "claude_desktop_config.json"), true},
    };
    for (const Case& c : cases) {
        const AgentEndpoint got =
            claudeDesktopEndpoint(c.config ? FileText(*c.config) : std::nullopt,
                                  c.profile ? FileText(*c.profile) : std::nullopt);
        expectEndpoint(got, c.want, c.name);
        if (c.want.fault == EndpointFault::none) {
            EXPECT_EQ(got.bearer, c.bearer) << c.name;
            EXPECT_EQ(got.form, ModelsForm::anthropic) << c.name;
        }
    }
}

TEST(AgentEndpointTest, ClaudeDesktopAppliedProfile) {
    struct Case {
        std::optional<std::string> meta;
        std::optional<std::string> file;
    };
    const Case cases[] = {
        {*composeClaudeDesktopLibraryMeta(""), "00000000-0000-4000-8000-000000f0a001.json"},
        {R"({"appliedId": "abc"})", "abc.json"},
        {R"({"appliedId": "..\\..\\x"})", std::nullopt},
        {R"({"appliedId": "a/b"})", std::nullopt},
        {R"({"entries": []})", std::nullopt},
        {"not json", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(claudeDesktopAppliedProfileFile(c.meta ? FileText(*c.meta) : std::nullopt),
                  c.file)
            << c.meta.value_or("(none)");
}

TEST(AgentEndpointTest, CodexConfigAndKey) {
    const std::string connected = *composeCodexConfig("approval_policy = \"never\"\n", kRoot);
    const std::string auth = R"({"OPENAI_API_KEY": "tovi-test-key-0001"})";
    const auto withVariable = variablesOf({{"TOVIHUB_API_KEY", kKey}});
    struct Case {
        const char* name;
        std::optional<std::string> config;
        std::optional<std::string> auth;
        VariableLookup variables;
        Expected want;
    };
    const Case cases[] = {
        {"connected", connected, auth, withVariable, works(kOpenAIBase)},
        {"the variable is what counts, not auth.json", connected, R"({"OPENAI_API_KEY": "old"})",
         variablesOf({{"TOVIHUB_API_KEY", "from-registry"}}), works(kOpenAIBase, "from-registry")},
        {"variable not set", connected, auth, variablesOf({}),
         failing(EndpointFault::variableMissing, "TOVIHUB_API_KEY")},
        {"variable empty", connected, auth, variablesOf({{"TOVIHUB_API_KEY", ""}}),
         failing(EndpointFault::variableMissing, "TOVIHUB_API_KEY")},
        {"env_key renamed by the user", replaced(connected, "\"TOVIHUB_API_KEY\"", "\"MY_KEY\""),
         auth, variablesOf({{"MY_KEY", "mine"}, {"TOVIHUB_API_KEY", kKey}}),
         works(kOpenAIBase, "mine")},
        {"user's own provider selected",
         "model_provider = 'mine'\n[model_providers.mine]\nbase_url = \"https://api.example/v1\" # "
         "own\n"
         "env_key = \"MY_KEY\"\n" +
             connected.substr(connected.find("\n# ")),
         auth, variablesOf({{"MY_KEY", "mine"}}), works("https://api.example/v1", "mine")},
        {"the selected profile's provider",
         "profile = \"work\"\n" + connected +
             "\n[profiles.work]\nmodel_provider = \"mine\"\n[model_providers.mine]\nbase_url = "
             "\"https://api.example/v1\"\n"
             "env_key = \"MY_KEY\"\n",
         auth, variablesOf({{"MY_KEY", "mine"}}), works("https://api.example/v1", "mine")},
        {"a profile without a provider keeps the top-level one",
         "profile = \"work\"\n" + connected + "\n[profiles.work]\nmodel = \"o3\"\n", auth,
         withVariable, works(kOpenAIBase)},
        {"provider without env_key takes auth.json",
         "model_provider = \"tovihub\"\n[model_providers.tovihub]\nbase_url = "
         "\"https://gw.example/v1\"\n"
         "requires_openai_auth = true\n",
         auth, variablesOf({}), works(kOpenAIBase)},
        {"our key removed from auth.json",
         "model_provider = \"tovihub\"\n[model_providers.tovihub]\nbase_url = "
         "\"https://gw.example/v1\"\n",
         R"({"tokens": {}})", variablesOf({}), failing(EndpointFault::keyMissing)},
        {"no auth.json",
         "model_provider = \"tovihub\"\n[model_providers.tovihub]\nbase_url = "
         "\"https://gw.example/v1\"\n",
         std::nullopt, variablesOf({}), failing(EndpointFault::keyMissing)},
        {"base_url removed",
         "model_provider = \"tovihub\"\n[model_providers.tovihub]\nenv_key = \"TOVIHUB_API_KEY\"\n",
         auth, withVariable, failing(EndpointFault::addressMissing)},
        {"model_provider removed", connected.substr(connected.find("model = ")), auth, withVariable,
         failing(EndpointFault::notConnected)},
        {"model_provider inside a table is not the top-level one",
         "[profiles.x]\nmodel_provider = \"tovihub\"\n[model_providers.tovihub]\nbase_url = "
         "\"https://gw.example/v1\"\n",
         auth, withVariable, failing(EndpointFault::notConnected)},
        {"provider table removed", "model_provider = \"tovihub\"\n", auth, withVariable,
         failing(EndpointFault::notConnected)},
        {"CRLF and a byte-order mark",
         "\xEF\xBB\xBFmodel_provider = \"tovihub\"\r\n[model_providers.tovihub]\r\nbase_url = "
         "'https://gw.example/v1'\r\n"
         "env_key = \"TOVIHUB_API_KEY\"\r\n",
         auth, withVariable, works(kOpenAIBase)},
        {"no config.toml", std::nullopt, auth, withVariable, failing(EndpointFault::notConnected)},
    };
    for (const Case& c : cases) {
        const AgentEndpoint got =
            codexEndpoint(c.config ? FileText(*c.config) : std::nullopt,
                          c.auth ? FileText(*c.auth) : std::nullopt, c.variables);
        expectEndpoint(got, c.want, c.name);
        EXPECT_EQ(got.form, ModelsForm::openAI) << c.name;
    }
}

TEST(AgentEndpointTest, GrokConfig) {
    const std::string connected = *composeGrokConfig("theme = \"dark\"\n", kRoot, kKey);
    const auto noVariables = variablesOf({});
    struct Case {
        const char* name;
        std::optional<std::string> config;
        VariableLookup variables;
        Expected want;
    };
    const Case cases[] = {
        {"connected", connected, noVariables, works(kOpenAIBase)},
        {"key edited",
         "[models]\ndefault = \"tovihub\"\n[model.tovihub]\nbase_url = "
         "\"https://gw.example/v1\"\napi_key = \"edited\"\n",
         noVariables, works(kOpenAIBase, "edited")},
        {"key removed, the variable named",
         "[models]\ndefault = \"tovihub\"\n[model.tovihub]\nbase_url = "
         "\"https://gw.example/v1\"\nenv_key = \"TOVIHUB_API_KEY\"\n",
         variablesOf({{"TOVIHUB_API_KEY", "from-env"}}), works(kOpenAIBase, "from-env")},
        {"key removed, no variable",
         "[models]\ndefault = \"tovihub\"\n[model.tovihub]\nbase_url = "
         "\"https://gw.example/v1\"\nenv_key = \"TOVIHUB_API_KEY\"\n",
         noVariables, failing(EndpointFault::variableMissing, "TOVIHUB_API_KEY")},
        {"key and variable removed",
         "[models]\ndefault = \"tovihub\"\n[model.tovihub]\nbase_url = \"https://gw.example/v1\"\n",
         noVariables, failing(EndpointFault::keyMissing)},
        {"another default model",
         connected +
             "\n[model.local]\nbase_url = \"http://localhost:11434/v1\"\napi_key = \"x\"\n" +
             "[models]\ndefault = \"local\"\n",
         noVariables, works("http://localhost:11434/v1", "x")},
        {"[models] removed",
         "[model.tovihub]\nbase_url = \"https://gw.example/v1\"\napi_key = \"k\"\n", noVariables,
         failing(EndpointFault::notConnected)},
        {"no file", std::nullopt, noVariables, failing(EndpointFault::notConnected)},
    };
    for (const Case& c : cases)
        expectEndpoint(grokEndpoint(c.config ? FileText(*c.config) : std::nullopt, c.variables),
                       c.want, c.name);
}

TEST(AgentEndpointTest, OpenClawJSON) {
    const std::string connected = *composeOpenClawJSON(R"({"agents": {"list": []}})", kRoot, kKey);
    struct Case {
        const char* name;
        std::optional<std::string> config;
        Expected want;
    };
    const Case cases[] = {
        {"connected", connected, works(kOpenAIBase)},
        {"another primary provider",
         R"({"agents": {"defaults": {"model": {"primary": "local/llama"}}}, "models": {"providers": {"local": {"baseUrl": "http://127.0.0.1:11434/v1", "apiKey": "l"}, "tovihub": {"baseUrl": "https://gw.example/v1", "apiKey": "tovi-test-key-0001"}}}})",
         works("http://127.0.0.1:11434/v1", "l")},
        {"apiKey removed",
         R"({"agents": {"defaults": {"model": {"primary": "tovihub/gpt-5.6-sol"}}}, "models": {"providers": {"tovihub": {"baseUrl": "https://gw.example/v1"}}}})",
         failing(EndpointFault::keyMissing)},
        {"baseUrl removed",
         R"({"agents": {"defaults": {"model": {"primary": "tovihub/gpt-5.6-sol"}}}, "models": {"providers": {"tovihub": {"apiKey": "k"}}}})",
         failing(EndpointFault::addressMissing)},
        {"primary removed", R"({"models": {"providers": {"tovihub": {"apiKey": "k"}}}})",
         failing(EndpointFault::notConnected)},
        {"provider removed",
         R"({"agents": {"defaults": {"model": {"primary": "tovihub/gpt-5.6-sol"}}}})",
         failing(EndpointFault::notConnected)},
        {"broken", "{\"agents\": ", failing(EndpointFault::unreadable)},
        {"no file", std::nullopt, failing(EndpointFault::notConnected)},
    };
    for (const Case& c : cases)
        expectEndpoint(openClawJSONEndpoint(c.config ? FileText(*c.config) : std::nullopt), c.want,
                       c.name);
}

TEST(AgentEndpointTest, OpenClawYAML) {
    const std::string connected = *composeOpenClawYAML("theme: dark\n", kRoot, kKey);
    const auto withVariable = variablesOf({{"TOVIHUB_API_KEY", "from-env"}});
    struct Case {
        const char* name;
        std::optional<std::string> config;
        VariableLookup variables;
        Expected want;
    };
    const Case cases[] = {
        {"connected", connected, variablesOf({}), works(kOpenAIBase)},
        {"plain and single-quoted values with a comment",
         "apiProvider: tovihub\napiKey: 'it''s-mine'  # edited\nbaseUrl: https://gw.example/v1 # "
         "here\n",
         variablesOf({}), works(kOpenAIBase, "it's-mine")},
        {"apiKey removed: the provider's variable",
         "apiProvider: tovihub\nbaseUrl: \"https://gw.example/v1\"\nproviders:\n  tovihub:\n    "
         "apiKeyEnv: TOVIHUB_API_KEY\n",
         withVariable, works(kOpenAIBase, "from-env")},
        {"apiKey and variable removed",
         "apiProvider: tovihub\nbaseUrl: \"https://gw.example/v1\"\nproviders:\n  tovihub:\n    "
         "type: openai\n",
         withVariable, failing(EndpointFault::keyMissing)},
        {"top-level baseUrl removed: the provider's",
         "apiProvider: tovihub\napiKey: \"k\"\nproviders:\n  other:\n    baseUrl: "
         "https://x.example/v1\n  tovihub:\n"
         "    baseUrl: \"https://gw.example/v1\"\n",
         variablesOf({}), works(kOpenAIBase, "k")},
        {"apiProvider removed", "apiKey: \"k\"\nbaseUrl: \"https://gw.example/v1\"\n",
         variablesOf({}), failing(EndpointFault::notConnected)},
        {"no file", std::nullopt, variablesOf({}), failing(EndpointFault::notConnected)},
    };
    for (const Case& c : cases)
        expectEndpoint(
            openClawYAMLEndpoint(c.config ? FileText(*c.config) : std::nullopt, c.variables),
            c.want, c.name);
}

TEST(AgentEndpointTest, HermesConfig) {
    const std::string connected =
        *composeHermesConfig("toolsets:\n  - web\nterminal:\n  backend: local\n", kRoot, kKey);
    const auto withVariable = variablesOf({{"TOVIHUB_API_KEY", "from-env"}});
    struct Case {
        const char* name;
        std::optional<std::string> config;
        VariableLookup variables;
        Expected want;
    };
    const Case cases[] = {
        {"connected", connected, variablesOf({}), works(kOpenAIBase)},
        {"another provider selected",
         connected + "# mine\n" +
             "model:\n  provider: local\nproviders:\n  local:\n    base_url: "
             "http://127.0.0.1:8080/v1\n    api_key: x\n",
         variablesOf({}), works("http://127.0.0.1:8080/v1", "x")},
        {"a nested mapping under the provider does not hide its keys",
         "model:\n  default: m\n  provider: tovihub\nproviders:\n  tovihub:\n    extra:\n      "
         "base_url: wrong\n"
         "    base_url: \"https://gw.example/v1\"\n    api_key: \"k\"\n",
         variablesOf({}), works(kOpenAIBase, "k")},
        {"another provider's key is not ours",
         "model:\n  provider: tovihub\nproviders:\n  other:\n    api_key: o\n  tovihub:\n"
         "    base_url: \"https://gw.example/v1\"\n",
         variablesOf({}), failing(EndpointFault::keyMissing)},
        {"api_key removed, the variable named",
         "model:\n  provider: tovihub\nproviders:\n  tovihub:\n    base_url: "
         "\"https://gw.example/v1\"\n"
         "    api_key_env: TOVIHUB_API_KEY\n",
         withVariable, works(kOpenAIBase, "from-env")},
        {"api_key removed, variable not set",
         "model:\n  provider: tovihub\nproviders:\n  tovihub:\n    base_url: "
         "\"https://gw.example/v1\"\n"
         "    api_key_env: TOVIHUB_API_KEY\n",
         variablesOf({}), failing(EndpointFault::variableMissing, "TOVIHUB_API_KEY")},
        {"base_url removed",
         "model:\n  provider: tovihub\nproviders:\n  tovihub:\n    api_key: \"k\"\n",
         variablesOf({}), failing(EndpointFault::addressMissing)},
        {"provider entry removed",
         "model:\n  provider: tovihub\nproviders:\n  other:\n    api_key: o\n", variablesOf({}),
         failing(EndpointFault::notConnected)},
        {"model.provider removed",
         "model:\n  default: m\nproviders:\n  tovihub:\n    api_key: \"k\"\n", variablesOf({}),
         failing(EndpointFault::notConnected)},
        {"no file", std::nullopt, variablesOf({}), failing(EndpointFault::notConnected)},
    };
    for (const Case& c : cases)
        expectEndpoint(hermesEndpoint(c.config ? FileText(*c.config) : std::nullopt, c.variables),
                       c.want, c.name);
}

}  // namespace
}  // namespace tovi
