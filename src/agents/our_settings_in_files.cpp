/*
 * Tells whether a text holds settings of ours by running the agent's remover over it against an
 * unknown original and checking that nothing changed. The remover for a path is looked up among
 * the agent's disconnect removals.
 */
#include "agents/our_settings_in_files.h"

#include "core/base/text.h"
#include "core/config/original_file.h"
#include "platform/secret.h"

namespace tovi::agents {

std::optional<bool> holdsNoneOfOurs(TextRemover remover, std::string_view text,
                                    const OurSettings& ours) {
    auto left = remover(text, OriginalFile::unknown(), ours);
    if (!left) return std::nullopt;
    const bool unchanged = !left->remove && left->text == text;
    // The remover's output is wiped (platform::wipe) once the comparison is made.
    platform::wipe(left->text);
    return unchanged;
}

TextRemover removerFor(const Agent& agent, std::string_view path) {
    auto removals = fileRemovals(agent);
    if (!removals) return nullptr;
    const std::string wanted = unicodeLower(path);
    for (const FileRemoval& removal : *removals)
        if (unicodeLower(removal.path) == wanted) return removal.remove;
    return nullptr;
}

}  // namespace tovi::agents
