#pragma once
// The JSON values the configuration writers merge into agents' JSON files, and the
// compositions that must also drop something an earlier version of the Client wrote.
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/base/product_facts.h"
#include "core/config/json_value.h"

namespace tovi {

// {"deploymentMode": "3p"}: merged into each claude_desktop_config.json.
JsonValue claudeDesktopModeValues();

// The gateway profile: provider "gateway", the root form of gatewayRoot, the key
// sent as a bearer token, any egress host, and the models offered in the picker
// ("inferenceModels").
JsonValue claudeDesktopProfileValues(std::string_view gatewayRoot, std::string_view key);

// The profile file's new text: the values merged in, and "modelMappings" (which
// Claude Desktop does not know) dropped.
Result<std::string> composeClaudeDesktopProfile(std::string_view oldText,
                                                std::string_view gatewayRoot,
                                                std::string_view key);

// _meta.json's new text: "appliedId" set to the profile, and the profile listed in
// "entries" (other entries and members kept).
Result<std::string> composeClaudeDesktopLibraryMeta(std::string_view oldText);

// Whether _meta.json's text records the profile as the applied one.
bool isClaudeDesktopProfileApplied(std::string_view metaText);

// Whether a claude_desktop_config.json text puts Claude Desktop in third-party mode
// ("deploymentMode": "3p").
bool isThirdPartyDeployment(std::string_view configText);

// {"OPENAI_API_KEY": key}: merged into Codex's auth.json.
JsonValue codexAuthValues(std::string_view key);

// OpenClaw's values: "models" -> "mode" "merge" and "providers" -> "tovihub" (the
// provider object), "agents" -> "defaults" -> "model" -> "primary". OpenClaw's schema
// is strict, so nothing is written at the top level outside these two objects.
JsonValue openClawJSONValues(std::string_view gatewayRoot, std::string_view key);

// openclaw.json's new text: the values merged in, after dropping a top-level
// "providers" (OpenClaw refuses the key) that is empty or holds only the "tovihub"
// that earlier versions wrote there. One that holds other entries is refused with
// the reason (fileKept): they are the user's to remove.
Result<std::string> composeOpenClawJSON(std::string_view oldText, std::string_view gatewayRoot,
                                        std::string_view key);

}  // namespace tovi
