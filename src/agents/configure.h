#pragma once
// Connecting an agent to the gateway: its configuration files rewritten so that it
// sends its model traffic to the gateway with the user's key.
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/base/product_facts.h"
#include "core/config/original_file.h"
#include "core/config/our_settings.h"
#include "core/programs/agent_catalogue.h"

namespace tovi::agents {

using tovi::kUnknownAgentText;  // the one text, also under the name the window uses

inline constexpr char kNoConfigPathText[] = "путь конфигурации не определён";
inline constexpr char kNoWriterText[] = "для этого приложения подключение пока недоступно";

// Checks the key, finds the agent by its catalogue id, backs up its configuration
// files and then writes them for the gateway root. Nothing is rolled back after a
// failure: the backup is the way back. For Codex it also sets TOVIHUB_API_KEY for
// the user (registry) and in this process, so programs started from here see it.
// Actions on the same files (the two Codex records share theirs) run one after the
// other.
Status configureAgent(std::string_view agentID, std::string_view key, std::string_view gatewayRoot);

// The inverse of a writer for one file: its current text and its state before the
// Client first wrote it in, what is left of it out.
using TextRemover = Result<DisconnectedFile> (*)(std::string_view current,
                                                 const OriginalFile& original,
                                                 const OurSettings& ours);

// One file that disconnecting goes through, and the inverse of the writer that
// connecting used on it.
struct FileRemoval {
    std::string path;
    TextRemover remove = nullptr;
};

// The files connecting the agent writes, each with its writer's inverse, chosen
// the way connecting chooses the writers. kNoConfigPathText or kNoWriterText when
// connecting writes nothing.
Result<std::vector<FileRemoval>> fileRemovals(const Agent& agent);

}  // namespace tovi::agents
