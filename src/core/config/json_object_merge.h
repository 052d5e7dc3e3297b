#pragma once
// The merge rule of the JSON configuration writers, on text: the user's object is
// kept and only the writer's own values are set.
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/config/json_value.h"

namespace tovi {

// For each member (k, v) of source: when v and destination[k] are both objects,
// merges v into it recursively; otherwise destination[k] becomes v. No key is
// removed and arrays are replaced whole. When either side is not an object the
// destination becomes a copy of the source (the same rule one level up).
void mergeObject(JsonValue& destination, const JsonValue& source);

// Reads the object in oldText (see parseJsonObjectText), merges values into it and
// returns the indented text followed by one line feed. The error of a refused text
// is that of parseJsonObjectText.
Result<std::string> mergeJsonText(std::string_view oldText, const JsonValue& values);

// The values Claude Code is connected with: {"env": {the gateway's root form,
// the key as both token and API key, non-essential traffic off}}.
JsonValue claudeSettingsValues(std::string_view gatewayRoot, std::string_view key);

}  // namespace tovi
