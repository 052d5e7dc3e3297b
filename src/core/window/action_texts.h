#pragma once
// The agent actions and every word the Client shows for them: the row button or
// menu item that starts one, what is running, what came of it, and how many
// agents were found.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/config/backup_names.h"

namespace tovi {

inline constexpr char kActionRunningText[] = "Выполняется операция…";
inline constexpr char kCheckingAgentsText[] = "Проверяю установленные приложения…";

// What a row button or an item of the row's menu does; "more" opens that menu.
// disconnect takes out what connecting wrote; restoreOriginal puts the files back
// as they were before the Client first wrote them; checkConnection asks the gateway
// as the agent would, and its outcome is its own line, not the table's words;
// launchInFolder asks for a folder and starts the agent there; openSettingsFolder
// shows the agent's configuration file in Explorer.
enum class AgentAction {
    configure,
    launch,
    install,
    more,
    backup,
    restore,
    disconnect,
    restoreOriginal,
    checkConnection,
    launchInFolder,
    openSettingsFolder
};

// Where an action is started: one of the row's four buttons, or an item of the
// menu that "•••" opens. Slots count from 0 within each place.
enum class ActionPlace { rowButton, rowMenu };

struct AgentActionWords {
    AgentAction action;
    ActionPlace place;
    int slot;
    std::string_view caption;        // the button's or the menu item's text
    std::string_view busyPrefix;     // before the name while it runs
    std::string_view successBefore;  // before the name once it succeeded
    std::string_view successAfter;   // after the name once it succeeded
};

// Every action once: the row's buttons in slot order, then the menu's items.
std::span<const AgentActionWords> agentActions();
const AgentActionWords& actionWords(AgentAction action);

// "Подключаю Claude Code…" and the like; empty text for "more", which runs nothing.
std::string actionBusyText(AgentAction action, std::string_view name);

// "Claude Code подключён" and the like; empty text for "more".
std::string actionSuccessText(AgentAction action, std::string_view name);

// A failed action as the user reads it: "Claude Code: команда npm не найдена".
std::string actionErrorText(std::string_view name, std::string_view error);

// An action still running while the window waits to close.
struct RunningAction {
    AgentAction action;
    std::string name;
};

// The line a closing window shows until its running actions end: "Завершаю:
// устанавливаю OpenClaw, подключаю Hermes… Окно закроется само". Empty for none.
std::string finishingText(std::span<const RunningAction> running);

// The question asked before the agent's files go back to the state saved at
// savedAt (local time; without it the date is left out): the files that go back,
// one full path a line; apart from them, those of createdFiles (files that did not
// exist then, which the restore deletes); what is lost and how to undo it.
std::string restoreOriginalQuestion(std::string_view name, std::span<const std::string> files,
                                    std::span<const std::string> createdFiles,
                                    const std::optional<LocalTimestamp>& savedAt);

// "Найдено приложений: 3 из 7".
std::string foundAgentsText(int installed, int total);

// The offer made when a newly connected key is not the one connected agents send.
inline constexpr char kUpdateKeysCaption[] = "Обновить ключ в приложениях";
// "В 2 приложениях сохранён прежний ключ".
std::string previousKeyText(int agents);
// "Обновляю ключ в 2 приложениях…".
std::string updatingKeysText(int agents);

// An agent the update did not reach, and the words of its failure.
struct AgentFailure {
    std::string name;
    std::string error;
};
// "Ключ обновлён в 3 приложениях"; with failures, each agent named with its reason:
// "Ключ обновлён в 1 приложении. Не удалось обновить ключ: OpenClaw: отказано в доступе".
std::string keysUpdatedText(int updated, std::span<const AgentFailure> failed);

}  // namespace tovi
