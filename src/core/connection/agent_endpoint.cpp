/*
 * Reads each agent's own settings text back into an AgentEndpoint: the provider its settings
 * select, that provider's address, and its key, either written inline or drawn from a named
 * environment variable. JSON files go through parseJsonObjectText and jsonAt. TOML files go
 * through tomlTable, which gathers the direct string keys of one table. YAML files go through
 * yamlAt, which walks nested block-mapping keys by indentation and reads a one-line scalar with
 * yamlScalar. Each endpoint reader ends in fault, endpoint or openAIEndpoint, so the caller gets
 * either a fault (with detail for some kinds) or an address and key with fault none.
 */
#include "core/connection/agent_endpoint.h"

#include <vector>

#include "core/base/text.h"
#include "core/config/config_text.h"
#include "core/config/json_value.h"
#include "core/config/toml_lines.h"
#include "core/config/yaml_lines.h"

namespace tovi {

namespace {

// Builds a result that carries only the fault and its detail; form, address and key keep their
// defaults.
AgentEndpoint fault(EndpointFault why, std::string detail = {}) {
    AgentEndpoint out;
    out.fault = why;
    out.detail = std::move(detail);
    return out;
}

// The endpoint of a provider: a fault when its address or its key is missing.
AgentEndpoint endpoint(ModelsForm form, std::string address, std::string key) {
    // The address is checked before the key, so a provider missing both reports addressMissing.
    // The address is stored trimmed, while the key is kept exactly as read.
    if (trimSpaceView(address).empty()) return fault(EndpointFault::addressMissing);
    if (key.empty()) return fault(EndpointFault::keyMissing);
    AgentEndpoint out;
    out.form = form;
    out.address = trimSpace(address);
    out.key = std::move(key);
    return out;
}

// The key of a provider: written in the file, or else in the variable it names.
AgentEndpoint openAIEndpoint(std::string address, std::optional<std::string> key,
                             std::optional<std::string> variable, const VariableLookup& variables) {
    // The address is checked here as well, so a missing address outranks a missing variable. A
    // non-empty inline key wins over the variable, and an empty inline key falls through to the
    // variable.
    if (trimSpaceView(address).empty()) return fault(EndpointFault::addressMissing);
    if (key && !key->empty())
        return endpoint(ModelsForm::openAI, std::move(address), std::move(*key));
    if (variable && !variable->empty()) {
        // With no lookup function the variable counts as unset, which gives variableMissing with
        // the variable's name as detail.
        std::optional<std::string> value = variables ? variables(*variable) : std::nullopt;
        if (!value || value->empty()) return fault(EndpointFault::variableMissing, *variable);
        return endpoint(ModelsForm::openAI, std::move(address), std::move(*value));
    }
    // Reached when the settings give neither a key nor a variable name.
    return fault(EndpointFault::keyMissing);
}

// ---- JSON ----

const JsonValue* jsonAt(const JsonValue& root, std::initializer_list<std::string_view> path) {
    // Steps one member per path name; the first name that find does not resolve ends the walk with
    // null.
    const JsonValue* v = &root;
    for (std::string_view name : path) {
        v = v->find(name);
        if (!v) return nullptr;
    }
    return v;
}

std::string jsonText(const JsonValue* v) {
    // A missing or non-text value reads as empty, so number or object values count as absent to
    // every caller.
    return v && v->isText() ? v->asText() : std::string();
}

// ---- TOML ----

// The string values of the keys directly in one table (the top level when path
// is empty), by their last setting; dotted keys and sub-tables are not looked into.
struct TomlTable {
    // Whether the table's header appeared. It starts true for the top level, which has no header.
    bool found = false;
    // Every direct key in file order, each paired with its string value or with nothing when
    // tomlStringValue gives none; repeats are kept.
    std::vector<std::pair<std::string, std::optional<std::string>>> keys;

    std::optional<std::string> text(std::string_view name) const {
        std::optional<std::string> out;
        // Keeps the last match, so a key set twice reads as its later setting. A later non-string
        // setting yields nothing, even after an earlier string one.
        for (const auto& [k, v] : keys)
            if (k == name) out = v;
        return out;
    }
};

TomlTable tomlTable(std::string_view text, const std::vector<std::string>& path) {
    const ConfigLines split(text);
    const auto& lines = split.lines();
    const std::vector<TomlLine> scan = scanTomlLines(lines);
    TomlTable out;
    // Collection starts at once for the top level, and any header then switches it off, so
    // top-level keys are only those before the first header.
    bool inside = path.empty();
    out.found = inside;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TomlLine& line = scan[i];
        if (line.kind == TomlLineKind::table || line.kind == TomlLineKind::arrayOfTables) {
            // Array-of-tables headers never match. A repeated header of the same table reopens it,
            // so its keys from both places are joined.
            inside = line.kind == TomlLineKind::table && line.name == path;
            out.found = out.found || inside;
            continue;
        }
        // Only single-part names are taken, so a dotted key, whose name has two or more parts, is
        // skipped.
        if (!inside || line.kind != TomlLineKind::key || line.name.size() != 1) continue;
        out.keys.emplace_back(line.name[0], tomlStringValue(lines[i]));
    }
    return out;
}

// ---- YAML ----

// One "name: value" line of a block mapping, at any indentation.
struct YamlEntry {
    std::size_t indent = 0;
    std::string name;
    std::string value;  // the raw text after the colon, trimmed
};

// Only spaces count as indentation. Blank lines, comments and sequence items starting with '-' are
// not entries.
std::optional<YamlEntry> yamlEntry(std::string_view line) {
    YamlEntry out;
    while (out.indent < line.size() && line[out.indent] == ' ') ++out.indent;
    std::string_view rest = line.substr(out.indent);
    if (rest.empty() || rest[0] == '#' || rest[0] == '-') return std::nullopt;
    std::size_t colon = std::string_view::npos;
    // A quoted name runs to the next matching quote, with no escape handling, and its colon is the
    // first one after that quote.
    if (rest[0] == '"' || rest[0] == '\'') {
        const std::size_t close = rest.find(rest[0], 1);
        if (close == std::string_view::npos) return std::nullopt;
        out.name = std::string(rest.substr(1, close - 1));
        colon = rest.find(':', close);
    } else {
        for (std::size_t k = 0; k < rest.size(); ++k) {
            if (rest[k] == ':' &&
                (k + 1 == rest.size() || rest[k + 1] == ' ' || rest[k + 1] == '\t')) {
                colon = k;
                break;
            }
        }
        if (colon != std::string_view::npos) out.name = trimSpace(rest.substr(0, colon));
    }
    if (colon == std::string_view::npos) return std::nullopt;
    // The value keeps any trailing comment; yamlScalar strips it later.
    out.value = trimSpace(rest.substr(colon + 1));
    return out;
}

// A scalar on one line: double-quoted (common escapes), single-quoted or plain
// (up to a comment); nothing for an empty value (a nested mapping follows) or a
// value that does not close on its line.
std::optional<std::string> yamlScalar(std::string_view v) {
    // Block scalars, flow collections, anchors, aliases and tags are not read and give nothing.
    if (v.empty() || v[0] == '#' || v[0] == '|' || v[0] == '>' || v[0] == '[' || v[0] == '{' ||
        v[0] == '&' || v[0] == '*' || v[0] == '!')
        return std::nullopt;
    std::string out;
    // Inside single quotes a doubled quote stands for one quote, so 'it''s' reads as it's. Text
    // after the closing quote is ignored.
    if (v[0] == '\'') {
        for (std::size_t k = 1; k < v.size(); ++k) {
            if (v[k] != '\'') {
                out += v[k];
            } else if (k + 1 < v.size() && v[k + 1] == '\'') {
                out += '\'';
                ++k;
            } else {
                return out;
            }
        }
        // The single-quoted value did not close on its line.
        return std::nullopt;
    }
    if (v[0] == '"') {
        for (std::size_t k = 1; k < v.size(); ++k) {
            const char c = v[k];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the string unclosed.
            if (++k >= v.size()) return std::nullopt;
            switch (v[k]) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                default:
                    out += v[k];  // \" \\ \/ and the rest as written
            }
        }
        return std::nullopt;
    }
    // A plain scalar ends before " #". A '#' with no space before it stays in the value, so "a#b"
    // reads whole.
    const std::size_t comment = v.find(" #");
    return trimSpace(v.substr(0, comment));
}

// The scalar at a path of block-mapping keys; the last of repeated keys wins.
std::optional<std::string> yamlAt(std::string_view text, const std::vector<std::string>& path) {
    const ConfigLines split(text);
    const auto& lines = split.lines();
    const std::vector<YamlLine> scan = scanYamlLines(lines);
    std::optional<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // path must hold at least one name. Each top-level key named path[0] is tried in turn. A
        // later match that reaches the full path overwrites the result, even with nothing when its
        // value is not a one-line scalar.
        if (scan[i].kind != YamlLineKind::key || scan[i].name != path[0]) continue;
        // The entry's block: the lines up to the next line at column 0.
        std::size_t end = i + 1;
        // Continuation lines and the other indented kinds stay in the block; a top-level key, a
        // complex key, a document marker or an "other" line ends it.
        while (end < lines.size() && scan[end].kind != YamlLineKind::key &&
               scan[end].kind != YamlLineKind::other &&
               scan[end].kind != YamlLineKind::complexKey &&
               scan[end].kind != YamlLineKind::documentStart &&
               scan[end].kind != YamlLineKind::documentEnd)
            ++end;
        std::size_t begin = i;
        std::size_t parentIndent = 0;
        std::optional<YamlEntry> at = yamlEntry(lines[i]);
        for (std::size_t depth = 1; at && depth < path.size(); ++depth) {
            // The child at the first indentation below the parent, within its block.
            std::optional<YamlEntry> child;
            std::size_t childIndent = 0;
            std::size_t childEnd = end;
            // childIndent is the indentation of the first content line below the parent. Only
            // entries at exactly that indentation can match, so the deeper lines of siblings are
            // passed over.
            for (std::size_t k = begin + 1; k < end; ++k) {
                if (scan[k].kind == YamlLineKind::continuation) continue;
                const std::optional<YamlEntry> e = yamlEntry(lines[k]);
                const std::string_view t = trimSpaceView(lines[k]);
                if (t.empty() || t[0] == '#') continue;
                std::size_t indent = 0;
                while (indent < lines[k].size() && lines[k][indent] == ' ') ++indent;
                // A line not indented past the parent closes the parent's block.
                if (indent <= parentIndent) break;
                if (childIndent == 0) childIndent = indent;
                // Once the child is found, the next line at or left of its indentation ends the
                // child's block, which bounds the search one level down.
                if (child && indent <= childIndent) {
                    childEnd = k;
                    break;
                }
                // Only the first sibling with the name is taken, so a repeated child name later in
                // the same block is never reached.
                if (!child && e && indent == childIndent && e->name == path[depth]) {
                    child = e;
                    begin = k;
                }
            }
            // A missing step makes this top-level match yield nothing and leaves any earlier
            // result in place.
            if (!child) {
                at.reset();
                break;
            }
            at = child;
            end = childEnd;
            parentIndent = childIndent;
        }
        if (at) out = yamlScalar(at->value);
    }
    return out;
}

}  // namespace

// A missing file counts as not connected; a file that does not parse is unreadable, with no
// detail.
AgentEndpoint claudeCodeEndpoint(FileText settings) {
    if (!settings) return fault(EndpointFault::notConnected);
    auto json = parseJsonObjectText(*settings);
    if (!json) return fault(EndpointFault::unreadable);
    const JsonValue* env = json->find("env");
    const std::string address = jsonText(env ? env->find("ANTHROPIC_BASE_URL") : nullptr);
    const std::string token = jsonText(env ? env->find("ANTHROPIC_AUTH_TOKEN") : nullptr);
    const std::string apiKey = jsonText(env ? env->find("ANTHROPIC_API_KEY") : nullptr);
    // With no address, the file counts as not connected when neither key is set. When a key is
    // present, the address is reported as the missing part.
    if (trimSpaceView(address).empty())
        return fault(token.empty() && apiKey.empty() ? EndpointFault::notConnected
                                                     : EndpointFault::addressMissing);
    // The auth token is preferred. When both are set, the token goes as bearer and the API key
    // travels in alsoApiKey. With only ANTHROPIC_API_KEY set, bearer is false, so the key goes as
    // x-api-key.
    AgentEndpoint out = endpoint(ModelsForm::anthropic, address, token.empty() ? apiKey : token);
    out.bearer = !token.empty();
    if (!token.empty()) out.alsoApiKey = apiKey;
    return out;
}

std::optional<std::string> claudeDesktopAppliedProfileFile(FileText meta) {
    if (!meta) return std::nullopt;
    auto json = parseJsonObjectText(*meta);
    if (!json) return std::nullopt;
    const std::string id = jsonText(json->find("appliedId"));
    // The id must be non-empty and hold no slash, backslash, colon or "..", so the result is a
    // plain file name: id abc gives abc.json.
    if (id.empty() || id.find_first_of("\\/:") != std::string::npos ||
        id.find("..") != std::string::npos)
        return std::nullopt;
    return id + ".json";
}

AgentEndpoint claudeDesktopEndpoint(FileText desktopConfig, FileText profile) {
    // Both files are needed. Only deploymentMode "3p" together with inferenceProvider "gateway"
    // counts as connected. An unreadable config names its file in the detail; an unreadable
    // profile gives no detail.
    if (!desktopConfig || !profile) return fault(EndpointFault::notConnected);
    auto config = parseJsonObjectText(*desktopConfig);
    if (!config) return fault(EndpointFault::unreadable, "claude_desktop_config.json");
    if (jsonText(config->find("deploymentMode")) != "3p") return fault(EndpointFault::notConnected);
    auto values = parseJsonObjectText(*profile);
    if (!values) return fault(EndpointFault::unreadable);
    if (jsonText(values->find("inferenceProvider")) != "gateway")
        return fault(EndpointFault::notConnected);
    AgentEndpoint out =
        endpoint(ModelsForm::anthropic, jsonText(values->find("inferenceGatewayBaseUrl")),
                 jsonText(values->find("inferenceGatewayApiKey")));
    // Any scheme other than x-api-key (case ignored), including an absent one, sends the key as
    // bearer.
    out.bearer = asciiLower(jsonText(values->find("inferenceGatewayAuthScheme"))) != "x-api-key";
    return out;
}

AgentEndpoint codexEndpoint(FileText config, FileText auth, const VariableLookup& variables) {
    if (!config) return fault(EndpointFault::notConnected);
    const TomlTable top = tomlTable(*config, {});
    std::optional<std::string> provider = top.text("model_provider");
    // A profile the file selects sets its own provider over the top-level one.
    if (const std::optional<std::string> profile = top.text("profile");
        profile && !profile->empty()) {
        // The selected profile's own model_provider replaces the top-level one only when that
        // profile's table sets it; a profile without one keeps the top-level provider.
        if (auto own = tomlTable(*config, {"profiles", *profile}).text("model_provider"))
            provider = own;
    }
    if (!provider || provider->empty()) return fault(EndpointFault::notConnected);
    const TomlTable table = tomlTable(*config, {"model_providers", *provider});
    // A selected provider with no [model_providers.<name>] header counts as not connected.
    if (!table.found) return fault(EndpointFault::notConnected);
    const std::string address = table.text("base_url").value_or("");
    // No inline key is passed, so the named variable alone supplies the key.
    if (const std::optional<std::string> variable = table.text("env_key");
        variable && !variable->empty())
        return openAIEndpoint(address, std::nullopt, variable, variables);
    // Without env_key the provider takes the key of OpenAI's sign-in, auth.json.
    if (trimSpaceView(address).empty()) return fault(EndpointFault::addressMissing);
    // A missing auth.json is keyMissing, and one that does not parse is unreadable with its name.
    // An empty OPENAI_API_KEY becomes keyMissing through endpoint.
    if (!auth) return fault(EndpointFault::keyMissing);
    auto credentials = parseJsonObjectText(*auth);
    if (!credentials) return fault(EndpointFault::unreadable, "auth.json");
    return endpoint(ModelsForm::openAI, address, jsonText(credentials->find("OPENAI_API_KEY")));
}

AgentEndpoint grokEndpoint(FileText config, const VariableLookup& variables) {
    if (!config) return fault(EndpointFault::notConnected);
    // [models] default names the model, and its [model.<name>] table must exist. Inside
    // openAIEndpoint, a non-empty api_key wins over env_key.
    const std::optional<std::string> model = tomlTable(*config, {"models"}).text("default");
    if (!model || model->empty()) return fault(EndpointFault::notConnected);
    const TomlTable table = tomlTable(*config, {"model", *model});
    if (!table.found) return fault(EndpointFault::notConnected);
    return openAIEndpoint(table.text("base_url").value_or(""), table.text("api_key"),
                          table.text("env_key"), variables);
}

AgentEndpoint openClawJSONEndpoint(FileText config) {
    if (!config) return fault(EndpointFault::notConnected);
    auto json = parseJsonObjectText(*config);
    if (!json) return fault(EndpointFault::unreadable);
    const std::string primary = jsonText(jsonAt(*json, {"agents", "defaults", "model", "primary"}));
    const std::size_t slash = primary.find('/');
    // primary needs a slash with a non-empty part before it: for gw/m1 the provider is gw.
    // Everything after the first slash is ignored.
    if (slash == std::string::npos || slash == 0) return fault(EndpointFault::notConnected);
    const std::string name = primary.substr(0, slash);
    const JsonValue* provider = jsonAt(*json, {"models", "providers", name});
    // The provider entry must be an object. Its apiKey must be written inline, since this form
    // reads no variable.
    if (!provider || !provider->isObject()) return fault(EndpointFault::notConnected);
    return endpoint(ModelsForm::openAI, jsonText(provider->find("baseUrl")),
                    jsonText(provider->find("apiKey")));
}

AgentEndpoint openClawYAMLEndpoint(FileText config, const VariableLookup& variables) {
    if (!config) return fault(EndpointFault::notConnected);
    const std::optional<std::string> provider = yamlAt(*config, {"apiProvider"});
    if (!provider || provider->empty()) return fault(EndpointFault::notConnected);
    // The top-level baseUrl is tried first and the provider's baseUrl is used only when it is
    // absent or empty. The key is the top-level apiKey, or else the provider's apiKeyEnv variable.
    std::optional<std::string> address = yamlAt(*config, {"baseUrl"});
    if (!address || address->empty())
        address = yamlAt(*config, {"providers", *provider, "baseUrl"});
    return openAIEndpoint(address.value_or(""), yamlAt(*config, {"apiKey"}),
                          yamlAt(*config, {"providers", *provider, "apiKeyEnv"}), variables);
}

AgentEndpoint hermesEndpoint(FileText config, const VariableLookup& variables) {
    if (!config) return fault(EndpointFault::notConnected);
    const std::optional<std::string> provider = yamlAt(*config, {"model", "provider"});
    if (!provider || provider->empty()) return fault(EndpointFault::notConnected);
    const std::vector<std::string> at{"providers", *provider};
    // Each call rescans the whole text through yamlAt, so every field read is a full pass.
    auto field = [&](const char* name) {
        std::vector<std::string> path = at;
        path.emplace_back(name);
        return yamlAt(*config, path);
    };
    // A provider entry where none of the three fields reads as a scalar (an empty scalar still
    // counts) is not connected, rather than missing its address.
    if (!field("base_url") && !field("api_key") && !field("api_key_env"))
        return fault(EndpointFault::notConnected);
    return openAIEndpoint(field("base_url").value_or(""), field("api_key"), field("api_key_env"),
                          variables);
}

}  // namespace tovi
