#include "core/window/spoken_names.h"

namespace tovi {

namespace {

constexpr std::string_view kMenuWord = "Меню";

}  // namespace

std::string rowButtonSpokenName(AgentAction action, std::string_view caption,
                                std::string_view agentName) {
    // The menu button's caption is a picture, not a word.
    std::string out(action == AgentAction::more ? kMenuWord
                    : caption.empty()           ? actionWords(action).caption
                                                : caption);
    out += ' ';
    out += agentName;
    return out;
}

}  // namespace tovi
