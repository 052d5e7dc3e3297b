#pragma once
// Read-merge-write of an agent's JSON settings file: the user's object is kept,
// the Client's values are merged in, and the file is replaced through a temporary one.
#include <string_view>

#include "core/base/error.h"
#include "core/config/json_value.h"

namespace tovi::agents {

// Merges values (an object) into the object of the file at path and rewrites it in
// the indented form with one trailing line feed. A missing file counts as an empty
// object and is created with its folders. A content that is not a JSON object gives
// "не удалось прочитать <file name>" and leaves the file as it was; other failures
// give the platform's message. Merges of one file within the process run one after
// the other.
Status mergeJSON(std::string_view path, const JsonValue& values);

// Claude Code's settings: "env" gets the gateway's root form as ANTHROPIC_BASE_URL,
// the key as ANTHROPIC_AUTH_TOKEN and ANTHROPIC_API_KEY, and
// CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC "1"; everything else is kept.
Status mergeClaudeSettings(std::string_view path, std::string_view gatewayRoot, std::string_view key);

}  // namespace tovi::agents
