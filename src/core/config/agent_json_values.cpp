/*
 * Builds the JSON values written into three agents' configuration files. The compose functions
 * parse a file's existing text, adjust it and merge those values in. Each compose function returns
 * the parse error unchanged when the old text is not a JSON object; otherwise it serializes the
 * result with a trailing newline through indentedText. The is-functions read a text back and
 * answer false for text that does not parse.
 */
#include "core/config/agent_json_values.h"

#include <algorithm>

#include "core/config/config_text.h"
#include "core/config/json_object_merge.h"
#include "core/net/gateway_address.h"

namespace tovi {

namespace {

constexpr std::string_view kModel = kGatewayModel;

constexpr char kRootProvidersKept[] =
    "в корне файла есть непустой ключ «providers», а OpenClaw с таким ключом не запускается";

// True for null and for an empty object, array or text. Any other value, such as a number or
// false, counts as holding something.
bool holdsNothing(const JsonValue& value) {
    return value.isNull() || (value.isObject() && value.asObject().empty()) ||
           (value.isArray() && value.asArray().empty()) ||
           (value.isText() && value.asText().empty());
}

std::string indentedText(const JsonValue& value) {
    std::string text = serializeJson(value);
    text += '\n';
    return text;
}

}  // namespace

JsonValue claudeDesktopModeValues() { return JsonValue::object({{"deploymentMode", "3p"}}); }

JsonValue claudeDesktopProfileValues(std::string_view gatewayRoot, std::string_view key) {
    return JsonValue::object({
        {"inferenceProvider", "gateway"},
        {"inferenceGatewayBaseUrl", normalizeGatewayRoot(gatewayRoot)},
        {"inferenceGatewayApiKey", key},
        {"inferenceGatewayAuthScheme", "bearer"},
        {"coworkEgressAllowedHosts", JsonValue::array({"*"})},
        {"inferenceModels", JsonArray(kClaudeDesktopModels.begin(), kClaudeDesktopModels.end())},
    });
}

Result<std::string> composeClaudeDesktopProfile(std::string_view oldText,
                                                std::string_view gatewayRoot,
                                                std::string_view key) {
    auto profile = parseJsonObjectText(oldText);
    if (!profile) return profile.error();
    // Dropped before merging. The merged values do not set this key, so it does not come back.
    profile->asObject().erase("modelMappings");
    mergeObject(*profile, claudeDesktopProfileValues(gatewayRoot, key));
    return indentedText(*profile);
}

Result<std::string> composeClaudeDesktopLibraryMeta(std::string_view oldText) {
    auto meta = parseJsonObjectText(oldText);
    if (!meta) return meta.error();
    JsonObject& members = meta->asObject();
    members["appliedId"] = std::string(kClaudeDesktopProfileID);

    // A non-array "entries" value is replaced with an empty array before the profile is looked up
    // in it.
    JsonValue& entries = members["entries"];
    if (!entries.isArray()) entries = JsonValue::array();
    JsonArray& list = entries.asArray();
    // Only an entry whose "id" is text equal to the profile ID counts. When one exists the push is
    // skipped, so repeated runs do not duplicate the entry.
    const bool listed = std::any_of(list.begin(), list.end(), [](const JsonValue& e) {
        const JsonValue* id = e.find("id");
        return id && id->isText() && id->asText() == kClaudeDesktopProfileID;
    });
    if (!listed)
        list.push_back(JsonValue::object(
            {{"id", kClaudeDesktopProfileID}, {"name", kClaudeDesktopProfileName}}));
    return indentedText(*meta);
}

bool isClaudeDesktopProfileApplied(std::string_view metaText) {
    auto meta = parseJsonObjectText(metaText);
    if (!meta) return false;
    const JsonValue* applied = meta->find("appliedId");
    return applied && applied->isText() && applied->asText() == kClaudeDesktopProfileID;
}

bool isThirdPartyDeployment(std::string_view configText) {
    auto config = parseJsonObjectText(configText);
    if (!config) return false;
    const JsonValue* mode = config->find("deploymentMode");
    return mode && mode->isText() && mode->asText() == "3p";
}

JsonValue codexAuthValues(std::string_view key) {
    return JsonValue::object({{"OPENAI_API_KEY", key}});
}

JsonValue openClawJSONValues(std::string_view gatewayRoot, std::string_view key) {
    JsonValue provider = JsonValue::object({
        {"baseUrl", gatewayOpenAIURL(gatewayRoot)},
        {"apiKey", key},
        {"api", "openai-completions"},
        {"models", JsonValue::array({JsonValue::object({{"id", kModel}, {"name", kModel}})})},
    });
    // The primary model "tovihub/" + model refers to the provider by the same "tovihub" key
    // written under providers, so the two must change together.
    return JsonValue::object({
        {"models", JsonValue::object({{"mode", "merge"},
                                      {"providers", JsonValue::object({{"tovihub", provider}})}})},
        {"agents",
         JsonValue::object({{"defaults",
                             JsonValue::object({{"model", JsonValue::object({{"primary",
                                                                               "tovihub/" + std::string(kModel)}})}})}})},
    });
}

Result<std::string> composeOpenClawJSON(std::string_view oldText, std::string_view gatewayRoot,
                                        std::string_view key) {
    auto config = parseJsonObjectText(oldText);
    if (!config) return config.error();
    JsonObject& top = config->asObject();
    // OpenClaw refuses to start with any top-level "providers". One that holds
    // nothing, or nothing but the provider earlier versions wrote there, goes; one
    // with entries of the user's (no valid OpenClaw providers either) is theirs to
    // remove, so the file stays as it is.
    if (auto providers = top.find("providers"); providers != top.end()) {
        JsonValue& value = providers->second;
        if (value.isObject()) value.asObject().erase("tovihub");
        if (!holdsNothing(value)) return fileKept(kRootProvidersKept);
        top.erase(providers);
    }
    mergeObject(*config, openClawJSONValues(gatewayRoot, key));
    return indentedText(*config);
}

}  // namespace tovi
