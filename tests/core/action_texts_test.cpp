#include "core/action_texts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace tovi {
namespace {

TEST(ActionTextsTest, EveryActionWithItsPlaceCaptionAndTexts) {
    struct Case {
        AgentAction action;
        ActionPlace place;
        int slot;
        const char* caption;
        const char* busy;
        const char* success;
    };
    // The table's own order: the row's buttons left to right, then the menu's items.
    const Case cases[] = {
        {AgentAction::configure, ActionPlace::rowButton, 0, "Подключить", "Подключаю Claude Code…",
         "Claude Code подключён"},
        {AgentAction::launch, ActionPlace::rowButton, 1, "Запустить", "Запускаю Claude Code…",
         "Claude Code запущен"},
        {AgentAction::install, ActionPlace::rowButton, 2, "Установить", "Устанавливаю Claude Code…",
         "Claude Code установлен или обновлён"},
        {AgentAction::more, ActionPlace::rowButton, 3, "•••", "", ""},
        {AgentAction::backup, ActionPlace::rowMenu, 0, "Создать резервную копию",
         "Создаю резервную копию Claude Code…", "Резервная копия Claude Code создана"},
        {AgentAction::restore, ActionPlace::rowMenu, 1, "Восстановить конфигурацию",
         "Восстанавливаю Claude Code…", "Конфигурация Claude Code восстановлена"},
    };
    const auto table = agentActions();
    ASSERT_EQ(table.size(), std::size(cases));
    for (size_t i = 0; i < table.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(table[i].action, c.action);
        const AgentActionWords& words = actionWords(c.action);
        EXPECT_EQ(&words, &table[i]);
        EXPECT_EQ(words.place, c.place);
        EXPECT_EQ(words.slot, c.slot);
        EXPECT_EQ(words.caption, c.caption);
        EXPECT_EQ(actionBusyText(c.action, "Claude Code"), c.busy);
        EXPECT_EQ(actionSuccessText(c.action, "Claude Code"), c.success);
    }
}

TEST(ActionTextsTest, ErrorIsTheNameAndTheTextUnchanged) {
    EXPECT_EQ(actionErrorText("Claude Code", "команда npm не найдена"), "Claude Code: команда npm не найдена");
    EXPECT_EQ(actionErrorText("Hermes", ""), "Hermes: ");
}

TEST(ActionTextsTest, FinishingNamesEveryRunningActionInLowerCase) {
    struct Case {
        std::vector<RunningAction> running;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{{AgentAction::install, "OpenClaw"}},
         "Завершаю: устанавливаю OpenClaw… Окно закроется само"},
        {{{AgentAction::backup, "Claude Code"}, {AgentAction::configure, "Hermes"}},
         "Завершаю: создаю резервную копию Claude Code, подключаю Hermes… Окно закроется само"},
        // "more" runs nothing and is never waited for.
        {{{AgentAction::more, "Hermes"}}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finishingText(c.running), c.text);
    }
}

TEST(ActionTextsTest, FoundAgentsCount) {
    EXPECT_EQ(foundAgentsText(3, 7), "Найдено приложений: 3 из 7");
    EXPECT_EQ(foundAgentsText(0, 7), "Найдено приложений: 0 из 7");
}

}  // namespace
}  // namespace tovi
