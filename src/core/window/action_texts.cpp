/*
 * Holds one table of words for every agent action and builds from it the sentences the window
 * shows: busy, success and error lines, the closing line, the restore question and the key-update
 * lines. Each text function finds its action with actionWords and leaves out a line whose table
 * field is empty. The count phrases take the noun's form from russianCount.
 */
#include "core/window/action_texts.h"

#include <algorithm>
#include <cstdio>

#include "core/base/russian_plural.h"
#include "core/base/text.h"

namespace tovi {

namespace {

using enum AgentAction;
using enum ActionPlace;

// Row buttons come first in slot order, then the menu items. An empty busyPrefix means the action
// has nothing to report while it runs; an empty successAfter means it has no success line.
constexpr AgentActionWords kActions[] = {
    {configure, rowButton, 0, "Подключить", "Подключаю ", "", " подключён"},
    {launch, rowButton, 1, "Запустить", "Запускаю ", "", " запущен"},
    {install, rowButton, 2, "Установить", "Устанавливаю ", "", " установлен или обновлён"},
    {more, rowButton, 3, "•••", "", "", ""},
    {backup, rowMenu, 0, "Создать резервную копию", "Создаю резервную копию ", "Резервная копия ",
     " создана"},
    {restore, rowMenu, 1, "Восстановить конфигурацию", "Восстанавливаю ", "Конфигурация ",
     " восстановлена"},
    {disconnect, rowMenu, 2, "Отключить от tovi.hub", "Отключаю ", "", " отключён от tovi.hub"},
    {restoreOriginal, rowMenu, 3, "Вернуть исходные настройки", "Возвращаю исходные настройки ", "",
     ": исходные настройки возвращены"},
    {checkConnection, rowMenu, 4, "Проверить подключение", "Проверяю подключение ", "", ""},
    {launchInFolder, rowMenu, 5, "Запустить в папке…", "Запускаю ", "", " запущен"},
    {openSettingsFolder, rowMenu, 6, "Открыть папку настроек", "Открываю папку настроек ",
     "Папка настроек ", " открыта"},
};

}  // namespace

std::span<const AgentActionWords> agentActions() {
    return kActions;
}

const AgentActionWords& actionWords(AgentAction action) {
    for (const AgentActionWords& w : kActions) {
        if (w.action == action) return w;
    }
    // Reached only if an action were missing from kActions; the first entry is returned so that a
    // reference is always given.
    return kActions[0];  // unreachable: the table names every action
}

std::string actionBusyText(AgentAction action, std::string_view name) {
    const AgentActionWords& w = actionWords(action);
    // Only more has an empty prefix, so only it yields empty text here.
    if (w.busyPrefix.empty()) return {};
    std::string out(w.busyPrefix);
    out += name;
    out += "…";
    return out;
}

std::string actionSuccessText(AgentAction action, std::string_view name) {
    const AgentActionWords& w = actionWords(action);
    // Empty for more and also for checkConnection, whose outcome is reported on its own line
    // rather than in the table's words.
    if (w.successAfter.empty()) return {};
    std::string out(w.successBefore);
    out += name;
    out += w.successAfter;
    return out;
}

std::string actionErrorText(std::string_view name, std::string_view error) {
    std::string out(name);
    out += ": ";
    out += error;
    return out;
}

std::string finishingText(std::span<const RunningAction> running) {
    std::string out;
    for (const RunningAction& r : running) {
        const AgentActionWords& w = actionWords(r.action);
        // Actions with nothing to report, such as more, are skipped, so input made only of them
        // gives empty text.
        if (w.busyPrefix.empty()) continue;
        out += out.empty() ? "Завершаю: " : ", ";
        // Inside the sentence the verb is in lower case; the agent's name is kept as it is.
        out += unicodeLower(w.busyPrefix);
        out += r.name;
    }
    if (!out.empty()) out += "… Окно закроется само";
    return out;
}

std::string restoreOriginalQuestion(std::string_view name, std::span<const std::string> files,
                                    std::span<const std::string> createdFiles,
                                    const std::optional<LocalTimestamp>& savedAt) {
    // A linear search of createdFiles for each file.
    const auto created = [&](const std::string& file) {
        return std::find(createdFiles.begin(), createdFiles.end(), file) != createdFiles.end();
    };
    std::string date;
    if (savedAt) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " (%02d.%02d.%04d %02d:%02d)", savedAt->day, savedAt->month,
                      savedAt->year, savedAt->hour, savedAt->minute);
        date = buf;
    }
    std::string returned;
    for (const std::string& file : files) {
        // A file that is also in createdFiles is listed only among the deleted ones.
        if (created(file)) continue;
        returned += file;
        returned += '\n';
    }
    std::string deleted;
    // Every created file is listed, whether or not it also appears in files.
    for (const std::string& file : createdFiles) {
        deleted += file;
        deleted += '\n';
    }

    std::string out = "Вернуть исходные настройки ";
    out += name;
    out += "?\n\n";
    // A file the Client created goes away instead of going back: the user is told
    // so apart, not among the files that "return".
    if (!returned.empty()) {
        out += "Файлы вернутся к состоянию до первой записи tovi.hub" + date + ":\n" + returned;
        if (!deleted.empty()) out += "\nБудут удалены (их не было до первой записи):\n" + deleted;
    } else {
        out += "Будут удалены файлы, которых не было до первой записи tovi.hub" + date + ":\n" +
               deleted;
    }
    out +=
        "\nИзменения, сделанные в них после этого, будут потеряны. Текущие файлы сначала "
        "сохраняются в резервную копию: их можно вернуть через «Восстановить конфигурацию».";
    return out;
}

std::string foundAgentsText(int installed, int total) {
    return "Найдено приложений: " + std::to_string(installed) + " из " + std::to_string(total);
}

namespace {

// "в 1 приложении", "в 2 приложениях".
std::string inAgents(int agents) {
    return "в " + russianCount(agents, {"приложении", "приложениях", "приложениях"});
}

}  // namespace

std::string previousKeyText(int agents) {
    // Both sizes are in bytes, so substr drops the whole lower-case letter, however many bytes it
    // takes, before the capital one goes in front: "в 2 приложениях" becomes "В 2 приложениях".
    return "В" + inAgents(agents).substr(std::string_view("в").size()) + " сохранён прежний ключ";
}

std::string updatingKeysText(int agents) { return "Обновляю ключ " + inAgents(agents) + "…"; }

std::string keysUpdatedText(int updated, std::span<const AgentFailure> failed) {
    std::string out;
    // With no failures this sentence always appears, even for 0 agents; with failures it appears
    // only when some agent was updated, so 0 updated and one failure gives only the failure list.
    if (updated > 0 || failed.empty()) out = "Ключ обновлён " + inAgents(updated);
    if (failed.empty()) return out;
    if (!out.empty()) out += ". ";
    out += "Не удалось обновить ключ: ";
    for (size_t i = 0; i < failed.size(); ++i) {
        if (i > 0) out += "; ";
        // The platform's messages end in a full stop; the list goes on after it.
        std::string_view error = trimSpaceView(failed[i].error);
        while (!error.empty() && error.back() == '.') error.remove_suffix(1);
        out += actionErrorText(failed[i].name, error);
    }
    return out;
}

}  // namespace tovi
