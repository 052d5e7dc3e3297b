#include "core/action_texts.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(ActionTextsTest, BusyAndSuccessTextsOfEachAction) {
    struct Case {
        const char* action;
        const char* busy;
        const char* success;
    };
    const Case cases[] = {
        {"configure", "Подключаю Claude Code…", "Claude Code подключён"},
        {"launch", "Запускаю Claude Code…", "Claude Code запущен"},
        {"install", "Устанавливаю Claude Code…", "Claude Code установлен или обновлён"},
        {"backup", "Создаю резервную копию Claude Code…", "Резервная копия Claude Code создана"},
        {"restore", "Восстанавливаю Claude Code…", "Конфигурация Claude Code восстановлена"},
        {"more", "", ""},
        {"Configure", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(actionBusyText(c.action, "Claude Code"), c.busy) << c.action;
        EXPECT_EQ(actionSuccessText(c.action, "Claude Code"), c.success) << c.action;
    }
}

TEST(ActionTextsTest, ErrorIsTheNameAndTheTextUnchanged) {
    EXPECT_EQ(actionErrorText("Claude Code", "команда npm не найдена"), "Claude Code: команда npm не найдена");
    EXPECT_EQ(actionErrorText("Hermes", ""), "Hermes: ");
}

TEST(ActionTextsTest, FoundAgentsCount) {
    EXPECT_EQ(foundAgentsText(3, 7), "Найдено приложений: 3 из 7");
    EXPECT_EQ(foundAgentsText(0, 7), "Найдено приложений: 0 из 7");
}

}  // namespace
}  // namespace tovi
