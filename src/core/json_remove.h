#pragma once
// Disconnecting the agents' JSON files: the inverse of their writers.
#include <string_view>

#include "core/error.h"
#include "core/original_file.h"
#include "core/our_settings.h"

namespace tovi {

// Claude Code settings.json: the "env" values connect sets.
Result<DisconnectedFile> removeClaudeSettings(std::string_view current, const OriginalFile& original,
                                 const OurSettings& ours = {});
// Codex auth.json: "OPENAI_API_KEY".
Result<DisconnectedFile> removeCodexAuth(std::string_view current, const OriginalFile& original,
                                 const OurSettings& ours = {});
// OpenClaw openclaw.json: the provider under "models" and the default model under "agents".
Result<DisconnectedFile> removeOpenClawJSON(std::string_view current, const OriginalFile& original,
                                 const OurSettings& ours = {});
// claude_desktop_config.json: "deploymentMode".
Result<DisconnectedFile> removeClaudeDesktopMode(std::string_view current, const OriginalFile& original,
                                 const OurSettings& ours = {});
// The gateway profile file in Claude Desktop's configuration library.
Result<DisconnectedFile> removeClaudeDesktopProfile(std::string_view current, const OriginalFile& original,
                                 const OurSettings& ours = {});
// The library's _meta.json: the profile's entry and "appliedId".
Result<DisconnectedFile> removeClaudeDesktopLibraryMeta(std::string_view current,
                                                        const OriginalFile& original,
                                 const OurSettings& ours = {});

}  // namespace tovi
