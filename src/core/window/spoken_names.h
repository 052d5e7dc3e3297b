#pragma once
// What a screen reader says for a row button. The buttons show short words
// ("Подключить", "•••") that repeat in every row; spoken, each names its agent.
#include <string>
#include <string_view>

#include "core/window/action_texts.h"

namespace tovi {

// "Подключить Codex CLI" for the connect button showing "Подключить", "Обновить
// Codex CLI" for the install button while it shows "Обновить", "Меню Codex CLI" for
// the button that opens the row's menu. A button whose caption cannot be read is
// named by its action's own word.
std::string rowButtonSpokenName(AgentAction action, std::string_view caption,
                                std::string_view agentName);

}  // namespace tovi
