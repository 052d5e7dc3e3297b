/*
 * Checks the wording layer for agent actions. It covers the order of the agentActions table with
 * each action's place, slot and caption, and the busy and success texts built around an agent
 * name. It also covers the error text, the finishing text that lists running actions, the
 * restore-original confirmation question, the found-agents count, and the key-update messages with
 * their Russian plural forms. Every comparison is an exact string, so any change to a word or
 * punctuation mark in the texts must be repeated here. actionWords must return the very entry that
 * agentActions holds.
 */
#include "core/window/action_texts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tovi {
namespace {

// The row buttons take slots 0 to 3 and the menu items take slots 0 to 6, each counted from its
// own start.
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
        {AgentAction::disconnect, ActionPlace::rowMenu, 2, "Отключить от tovi.hub",
         "Отключаю Claude Code…", "Claude Code отключён от tovi.hub"},
        {AgentAction::restoreOriginal, ActionPlace::rowMenu, 3, "Вернуть исходные настройки",
         "Возвращаю исходные настройки Claude Code…", "Claude Code: исходные настройки возвращены"},
        // The check's outcome is the report's own line, not a word of the table.
        {AgentAction::checkConnection, ActionPlace::rowMenu, 4, "Проверить подключение",
         "Проверяю подключение Claude Code…", ""},
        {AgentAction::launchInFolder, ActionPlace::rowMenu, 5, "Запустить в папке…",
         "Запускаю Claude Code…", "Claude Code запущен"},
        {AgentAction::openSettingsFolder, ActionPlace::rowMenu, 6, "Открыть папку настроек",
         "Открываю папку настроек Claude Code…", "Папка настроек Claude Code открыта"},
    };
    const auto table = agentActions();
    // The sizes must match, so adding an action to the table needs a new row here.
    ASSERT_EQ(table.size(), std::size(cases));
    for (size_t i = 0; i < table.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(table[i].action, c.action);
        const AgentActionWords& words = actionWords(c.action);
        // Comparing addresses proves that actionWords hands back the table's own entry, not a
        // copy.
        EXPECT_EQ(&words, &table[i]);
        EXPECT_EQ(words.place, c.place);
        EXPECT_EQ(words.slot, c.slot);
        EXPECT_EQ(words.caption, c.caption);
        // The agent name is spliced into the busy and success texts. "more" has neither text, and
        // checkConnection has no success text.
        EXPECT_EQ(actionBusyText(c.action, "Claude Code"), c.busy);
        EXPECT_EQ(actionSuccessText(c.action, "Claude Code"), c.success);
    }
}

TEST(ActionTextsTest, ErrorIsTheNameAndTheTextUnchanged) {
    // The agent name, a colon and a space come before the error text, which is kept unchanged. An
    // empty error still leaves the trailing space.
    EXPECT_EQ(actionErrorText("Claude Code", "команда npm не найдена"), "Claude Code: команда npm не найдена");
    EXPECT_EQ(actionErrorText("Hermes", ""), "Hermes: ");
}

TEST(ActionTextsTest, FinishingNamesEveryRunningActionInLowerCase) {
    struct Case {
        std::vector<RunningAction> running;
        const char* text;
    };
    // Each running action's busy text is used with its first letter lower-cased and its own
    // ellipsis dropped; agent names keep their capitals. The texts are joined with ", ", followed
    // by one "…" and "Окно закроется само" ("the window will close by itself"). An empty list, or
    // one holding only "more", gives an empty string.
    const Case cases[] = {
        {{}, ""},
        {{{AgentAction::install, "OpenClaw"}},
         "Завершаю: устанавливаю OpenClaw… Окно закроется само"},
        {{{AgentAction::backup, "Claude Code"}, {AgentAction::configure, "Hermes"}},
         "Завершаю: создаю резервную копию Claude Code, подключаю Hermes… Окно закроется само"},
        {{{AgentAction::disconnect, "Codex CLI"}, {AgentAction::restoreOriginal, "Grok Build"}},
         "Завершаю: отключаю Codex CLI, возвращаю исходные настройки Grok Build… Окно закроется "
         "само"},
        {{{AgentAction::checkConnection, "Claude Code"}},
         "Завершаю: проверяю подключение Claude Code… Окно закроется само"},
        // "more" runs nothing and is never waited for.
        {{{AgentAction::more, "Hermes"}}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finishingText(c.running), c.text);
    }
}

TEST(ActionTextsTest, RestoreOriginalQuestionNamesTheFilesTheDateAndTheWayBack) {
    // Every question ends with this tail after the file lists.
    const std::string tail =
        "\nИзменения, сделанные в них после этого, будут потеряны. Текущие файлы сначала "
        "сохраняются в резервную копию: их можно вернуть через «Восстановить конфигурацию».";
    const std::string codexConfig = "C:\\Users\\Иван\\.codex\\config.toml";
    const std::string codexAuth = "C:\\Users\\Иван\\.codex\\auth.json";
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> createdFiles;  // of files: they did not exist then
        std::optional<LocalTimestamp> savedAt;
        std::string text;
    };
    // The date is shown as DD.MM.YYYY HH:MM, so seconds and milliseconds are dropped (09:05:59.999
    // gives 09:05). A missing date drops the parentheses entirely. Files that connecting created
    // go to a separate "Будут удалены" (will be deleted) section. When every file was created, the
    // first section disappears and the heading itself changes.
    const Case cases[] = {
        {"Claude Code",
         {"C:\\Users\\Иван\\.claude\\settings.json", "C:\\Users\\Иван\\.claude.json"},
         {},
         LocalTimestamp{2026, 3, 7, 9, 5, 59, 999},
         "Вернуть исходные настройки Claude Code?\n\nФайлы вернутся к состоянию до первой записи "
         "tovi.hub (07.03.2026 09:05):\nC:\\Users\\Иван\\.claude\\settings.json\n"
         "C:\\Users\\Иван\\.claude.json\n" +
             tail},
        {"Grok Build",
         {"C:\\Users\\u\\.grok\\config.toml"},
         {},
         LocalTimestamp{2026, 12, 31, 23, 59, 0, 0},
         "Вернуть исходные настройки Grok Build?\n\nФайлы вернутся к состоянию до первой записи "
         "tovi.hub (31.12.2026 23:59):\nC:\\Users\\u\\.grok\\config.toml\n" +
             tail},
        // A moment the system could not put into local time leaves the date out.
        {"Hermes",
         {"C:\\h\\config.yaml"},
         {},
         std::nullopt,
         "Вернуть исходные настройки Hermes?\n\nФайлы вернутся к состоянию до первой записи "
         "tovi.hub:\nC:\\h\\config.yaml\n" +
             tail},
        // A file that connecting created does not "return": it is deleted, and said so apart.
        {"Codex CLI",
         {codexConfig, codexAuth},
         {codexAuth},
         LocalTimestamp{2026, 3, 7, 9, 5, 0, 0},
         "Вернуть исходные настройки Codex CLI?\n\nФайлы вернутся к состоянию до первой записи "
         "tovi.hub (07.03.2026 09:05):\n" +
             codexConfig + "\n\nБудут удалены (их не было до первой записи):\n" + codexAuth + "\n" +
             tail},
        {"Codex CLI",
         {codexConfig, codexAuth},
         {codexConfig, codexAuth},
         LocalTimestamp{2026, 3, 7, 9, 5, 0, 0},
         "Вернуть исходные настройки Codex CLI?\n\nБудут удалены файлы, которых не было до "
         "первой записи tovi.hub (07.03.2026 09:05):\n" +
             codexConfig + "\n" + codexAuth + "\n" + tail},
        {"Codex CLI",
         {codexAuth},
         {codexAuth},
         std::nullopt,
         "Вернуть исходные настройки Codex CLI?\n\nБудут удалены файлы, которых не было до "
         "первой записи tovi.hub:\n" +
             codexAuth + "\n" + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << ", created " << c.createdFiles.size()
                                          << (c.savedAt ? "" : ", no date"));
        // createdFiles is a subset of files; a file named in both is listed only under deletion.
        EXPECT_EQ(restoreOriginalQuestion(c.name, c.files, c.createdFiles, c.savedAt), c.text);
    }
}

TEST(ActionTextsTest, FoundAgentsCount) {
    // The count is shown even when it is zero.
    EXPECT_EQ(foundAgentsText(3, 7), "Найдено приложений: 3 из 7");
    EXPECT_EQ(foundAgentsText(0, 7), "Найдено приложений: 0 из 7");
}

TEST(ActionTextsTest, TheKeyUpdateCountsAndNamesTheAgents) {
    struct Count {
        int agents;
        const char* previous;
        const char* updating;
        const char* updated;
    };
    // The rows follow Russian plural forms. 1 and 21 take the singular "приложении", while 3, 7
    // and 11 take "приложениях", so 11 is treated apart from other numbers ending in 1.
    const Count counts[] = {
        {1, "В 1 приложении сохранён прежний ключ", "Обновляю ключ в 1 приложении…",
         "Ключ обновлён в 1 приложении"},
        {3, "В 3 приложениях сохранён прежний ключ", "Обновляю ключ в 3 приложениях…",
         "Ключ обновлён в 3 приложениях"},
        {7, "В 7 приложениях сохранён прежний ключ", "Обновляю ключ в 7 приложениях…",
         "Ключ обновлён в 7 приложениях"},
        {11, "В 11 приложениях сохранён прежний ключ", "Обновляю ключ в 11 приложениях…",
         "Ключ обновлён в 11 приложениях"},
        {21, "В 21 приложении сохранён прежний ключ", "Обновляю ключ в 21 приложении…",
         "Ключ обновлён в 21 приложении"},
    };
    for (const Count& c : counts) {
        EXPECT_EQ(previousKeyText(c.agents), c.previous);
        EXPECT_EQ(updatingKeysText(c.agents), c.updating);
        // An empty failure list gives only the success sentence.
        EXPECT_EQ(keysUpdatedText(c.agents, {}), c.updated);
    }

    const AgentFailure openClaw{"OpenClaw", "Отказано в доступе."};
    const AgentFailure codex{"Codex CLI", "не удалось записать config.toml"};
    const AgentFailure one[] = {openClaw};
    const AgentFailure two[] = {openClaw, codex};
    // Failures follow the success sentence as "name: text" pairs joined by "; ", and a failure
    // text's own final period is dropped. With zero agents updated, the success sentence is left
    // out and only the failure part remains.
    EXPECT_EQ(keysUpdatedText(2, one),
              "Ключ обновлён в 2 приложениях. Не удалось обновить ключ: OpenClaw: Отказано в доступе");
    EXPECT_EQ(keysUpdatedText(0, two),
              "Не удалось обновить ключ: OpenClaw: Отказано в доступе; Codex CLI: не удалось "
              "записать config.toml");
}

}  // namespace
}  // namespace tovi
