/*
 * Merges a writer's JSON values into the user's configuration object. mergeJsonText parses the old
 * text and lets mergeObject recurse where both sides hold objects. It then serializes the result.
 */
#include "core/config/json_object_merge.h"

#include "core/net/gateway_address.h"

namespace tovi {

void mergeObject(JsonValue& destination, const JsonValue& source) {
    if (!destination.isObject() || !source.isObject()) {
        destination = source;
        return;
    }
    JsonObject& into = destination.asObject();
    for (const auto& [key, value] : source.asObject()) {
        auto it = into.find(key);
        if (it == into.end()) {
            into.emplace(key, value);
        } else if (value.isObject() && it->second.isObject()) {
            // {"env":{"A":"1"}} merged with {"env":{"B":"2"}} gives {"env":{"A":"1","B":"2"}}.
            mergeObject(it->second, value);
        } else {
            it->second = value;
        }
    }
}

Result<std::string> mergeJsonText(std::string_view oldText, const JsonValue& values) {
    auto current = parseJsonObjectText(oldText);
    // A refused text returns its parse error and nothing is merged.
    if (!current) return current.error();
    mergeObject(*current, values);
    std::string text = serializeJson(*current);
    text += '\n';
    return text;
}

JsonValue claudeSettingsValues(std::string_view gatewayRoot, std::string_view key) {
    // The same key string fills both the token and the API key.
    return JsonValue::object({{"env", JsonValue::object({
                                          {"ANTHROPIC_BASE_URL", normalizeGatewayRoot(gatewayRoot)},
                                          {"ANTHROPIC_AUTH_TOKEN", key},
                                          {"ANTHROPIC_API_KEY", key},
                                          {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"},
                                      })}});
}

}  // namespace tovi
