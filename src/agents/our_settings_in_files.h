#pragma once
// Telling whether a file's text (a configuration file or one of its backups) holds
// any of the settings connect writes, by the rule every remover keeps: removing
// ours from a text with an unknown original leaves it unchanged exactly when it
// holds nothing of ours.
#include <optional>
#include <string_view>

#include "agents/configure.h"
#include "core/config/our_settings.h"
#include "core/programs/agent_catalogue.h"

namespace tovi::agents {

// Whether text holds nothing of ours; nothing when the remover refuses the text
// (it cannot tell).
std::optional<bool> holdsNoneOfOurs(TextRemover remover, std::string_view text,
                                    const OurSettings& ours);

// The remover of one of the agent's files (disconnect's choice: fileRemovals, the
// path compared without letter case), or none for a file disconnect does not touch.
TextRemover removerFor(const Agent& agent, std::string_view path);

}  // namespace tovi::agents
