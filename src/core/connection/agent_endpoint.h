#pragma once
// Where a connected agent will send its model requests and with which key, read
// back from the agent's own files as the agent itself reads them: the address and
// the key of the provider its settings select, not merely what a connect wrote.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovi {

// How the agent asks for the models list: the OpenAI form (GET <base>/models with
// "Authorization: Bearer", its base ending in /v1) or the Anthropic form (GET
// <root>/v1/models with "anthropic-version" and the key).
enum class ModelsForm { openAI, anthropic };

// Why the files name no address and key to try.
enum class EndpointFault {
    none,
    notConnected,     // no settings of the agent's that select a gateway provider
    unreadable,       // detail: the file whose text cannot be read
    addressMissing,   // the selected provider has no address
    keyMissing,       // the selected provider has no key
    variableMissing,  // detail: the environment variable that should carry the key
};

struct AgentEndpoint {
    EndpointFault fault = EndpointFault::none;
    std::string detail;
    ModelsForm form = ModelsForm::openAI;
    std::string address;  // as written in the settings
    std::string key;
    // The Anthropic form: the key goes as "Authorization: Bearer" (else as "x-api-key").
    bool bearer = true;
    // Claude Code with both variables set sends both: this is its "x-api-key" beside
    // the bearer token.
    std::string alsoApiKey;
};

// A file's text, or nothing when the file does not exist.
using FileText = std::optional<std::string_view>;
// The value of an environment variable as the agent will see it, or nothing when unset.
using VariableLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Claude Code's settings.json (or config.json): "env" -> "ANTHROPIC_BASE_URL" and the
// key of "ANTHROPIC_AUTH_TOKEN" (sent as a bearer token) or else "ANTHROPIC_API_KEY".
AgentEndpoint claudeCodeEndpoint(FileText settings);

// Claude Desktop: third-party mode in claude_desktop_config.json, and the address and
// key of the profile the configuration library applies.
AgentEndpoint claudeDesktopEndpoint(FileText desktopConfig, FileText profile);
// The file name of the profile that the library's _meta.json applies, or nothing
// (no file, no applied profile, or an id that is not a plain file name).
std::optional<std::string> claudeDesktopAppliedProfileFile(FileText meta);

// Codex config.toml: the table of the provider that "model_provider" selects (that
// of the profile "profile" selects, when it names one), its
// "base_url", and its key from the variable that "env_key" names, or else (a provider
// that uses OpenAI's sign-in) "OPENAI_API_KEY" of auth.json.
AgentEndpoint codexEndpoint(FileText config, FileText auth, const VariableLookup& variables);

// Grok config.toml: the model table [model.<name>] that [models] "default" selects,
// its "base_url" and "api_key" (or the variable that "env_key" names).
AgentEndpoint grokEndpoint(FileText config, const VariableLookup& variables);

// OpenClaw openclaw.json: the provider of "agents" -> "defaults" -> "model" ->
// "primary" ("<provider>/<model>") under "models" -> "providers".
AgentEndpoint openClawJSONEndpoint(FileText config);
// OpenClaw config.yml: the top-level "baseUrl" and "apiKey", or the "apiKeyEnv"
// variable of the provider "apiProvider" names.
AgentEndpoint openClawYAMLEndpoint(FileText config, const VariableLookup& variables);

// Hermes config.yaml: the provider that "model" -> "provider" names under
// "providers", its "base_url" and "api_key" (or the "api_key_env" variable).
AgentEndpoint hermesEndpoint(FileText config, const VariableLookup& variables);

}  // namespace tovi
