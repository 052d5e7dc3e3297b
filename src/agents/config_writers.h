#pragma once
// The writers that connect one agent's configuration file to the gateway. Each
// reads the file (a missing one counts as empty), keeps the user's other settings
// and writes the result; errors are the platform's own.
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi::agents {

// Codex config.toml: the managed top-level keys and the provider table
// [model_providers.tovihub], whose env_key names TOVIHUB_API_KEY. Replaced through a temporary file.
Status writeCodexConfig(std::string_view path, std::string_view gatewayRoot);
// Codex auth.json: "OPENAI_API_KEY" set to the key.
Status writeCodexAuth(std::string_view path, std::string_view key);
// Grok config.toml: the tables [models] and [model.tovihub]. Replaced through a temporary file.
Status writeGrokConfig(std::string_view path, std::string_view gatewayRoot, std::string_view key);
// OpenClaw config.yml: its top-level gateway entries. Replaced through a temporary file.
Status writeOpenClawYAML(std::string_view path, std::string_view gatewayRoot, std::string_view key);
// OpenClaw openclaw.json: the provider under "models" and the default model under
// "agents"; "не удалось прочитать openclaw.json" when the file is not a JSON object,
// "openclaw.json не изменён: …" when its top-level "providers" holds entries.
Status writeOpenClawJSON(std::string_view path, std::string_view gatewayRoot, std::string_view key);
// Hermes config.yaml: the top-level "model" and "providers" entries. Replaced through a temporary file.
Status writeHermesConfig(std::string_view path, std::string_view gatewayRoot, std::string_view key);

// Claude Desktop's gateway profile in its configuration library folder: creates
// the folder, writes the profile file with the gateway's values and records the
// profile as the applied one in the library's _meta.json, which is what makes
// Claude Desktop use it.
Status writeProfile(std::string_view directory, std::string_view gatewayRoot, std::string_view key);

}  // namespace tovi::agents
