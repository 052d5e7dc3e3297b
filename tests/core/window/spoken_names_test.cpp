#include "core/window/spoken_names.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(SpokenNamesTest, EveryRowButtonIsNamedWithItsAgent) {
    struct Case {
        AgentAction action;
        const char* caption;
        const char* agent;
        const char* spoken;
    };
    const Case cases[] = {
        {AgentAction::configure, "Подключить", "Codex CLI", "Подключить Codex CLI"},
        {AgentAction::launch, "Запустить", "Codex CLI", "Запустить Codex CLI"},
        // The install button follows its caption: an installed agent's says "Обновить".
        {AgentAction::install, "Установить", "Codex CLI", "Установить Codex CLI"},
        {AgentAction::install, "Обновить", "Codex CLI", "Обновить Codex CLI"},
        {AgentAction::more, "•••", "Codex CLI", "Меню Codex CLI"},
        {AgentAction::more, "", "Hermes", "Меню Hermes"},
        {AgentAction::configure, "Подключить", "ChatGPT Desktop", "Подключить ChatGPT Desktop"},
        // A caption that could not be read: the action's own word.
        {AgentAction::configure, "", "Grok", "Подключить Grok"},
        {AgentAction::launch, "", "Grok", "Запустить Grok"},
        {AgentAction::install, "", "Grok", "Установить Grok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoken);
        EXPECT_EQ(rowButtonSpokenName(c.action, c.caption, c.agent), c.spoken);
    }
}

}  // namespace
}  // namespace tovi
