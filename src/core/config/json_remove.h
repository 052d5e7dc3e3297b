#pragma once
// Disconnecting the agents' JSON files: the inverse of their writers. Each remover
// keeps the rules in original_file.h; ours names the gateways and keys connect may
// have written, by which connect's values are told from the user's.
#include <string_view>

#include "core/base/error.h"
#include "core/config/original_file.h"
#include "core/config/our_settings.h"

namespace tovi {

// Claude Code settings.json: the "env" values connect sets.
Result<DisconnectedFile> removeClaudeSettings(std::string_view current,
                                              const OriginalFile& original,
                                              const OurSettings& ours = {});
// Codex auth.json: "OPENAI_API_KEY".
Result<DisconnectedFile> removeCodexAuth(std::string_view current, const OriginalFile& original,
                                         const OurSettings& ours = {});
// OpenClaw openclaw.json: the provider under "models" and the default model under
// "agents". A text with a top-level "providers" that the writer keeps as it is, is
// refused with the writer's reason.
Result<DisconnectedFile> removeOpenClawJSON(std::string_view current, const OriginalFile& original,
                                            const OurSettings& ours = {});
// claude_desktop_config.json: "deploymentMode".
Result<DisconnectedFile> removeClaudeDesktopMode(std::string_view current,
                                                 const OriginalFile& original,
                                                 const OurSettings& ours = {});
// The gateway profile file in Claude Desktop's configuration library. It holds our
// settings when its address names one of our gateways or its key is ours; it goes
// when nothing of the user's is left, unless the user's own file stood there before.
Result<DisconnectedFile> removeClaudeDesktopProfile(std::string_view current,
                                                    const OriginalFile& original,
                                                    const OurSettings& ours = {});
// The library's _meta.json: the profile's entry and "appliedId". It holds our settings
// when it applies our profile; our profile's listing goes with it, and on its own too
// (it must not outlive the profile), though an original's listing alone is no sign.
Result<DisconnectedFile> removeClaudeDesktopLibraryMeta(std::string_view current,
                                                        const OriginalFile& original,
                                                        const OurSettings& ours = {});

}  // namespace tovi
