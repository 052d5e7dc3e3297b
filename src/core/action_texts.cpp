/*
 * Builds the texts shown around agent actions. The action's words are looked up in a fixed table
 * and the agent name is spliced between them. An action missing from the table yields empty text.
 */
#include "core/action_texts.h"

namespace tovi {

namespace {

struct ActionWords {
    std::string_view action;
    std::string_view busyPrefix;
    std::string_view successBefore;  // text before the name
    std::string_view successAfter;   // text after the name
};

// Each row holds the busy prefix and the words before and after the name on success; an empty
// successBefore puts the name first, as in the configure row.
constexpr ActionWords kActionWords[] = {
    {"configure", "Подключаю ", "", " подключён"},
    {"launch", "Запускаю ", "", " запущен"},
    {"install", "Устанавливаю ", "", " установлен или обновлён"},
    {"backup", "Создаю резервную копию ", "Резервная копия ", " создана"},
    {"restore", "Восстанавливаю ", "Конфигурация ", " восстановлена"},
};

// Linear search by exact, case-sensitive match, giving nullptr when no row names the action.
const ActionWords* wordsOf(std::string_view action) {
    for (const ActionWords& w : kActionWords)
        if (w.action == action) return &w;
    return nullptr;
}

}  // namespace

std::string actionBusyText(std::string_view action, std::string_view name) {
    const ActionWords* w = wordsOf(action);
    if (!w) return {};
    std::string out(w->busyPrefix);
    out += name;
    out += "…";
    return out;
}

std::string actionSuccessText(std::string_view action, std::string_view name) {
    const ActionWords* w = wordsOf(action);
    if (!w) return {};
    std::string out(w->successBefore);
    out += name;
    out += w->successAfter;
    return out;
}

std::string actionErrorText(std::string_view name, std::string_view error) {
    std::string out(name);
    out += ": ";
    out += error;
    return out;
}

std::string foundAgentsText(int installed, int total) {
    return "Найдено приложений: " + std::to_string(installed) + " из " + std::to_string(total);
}

}  // namespace tovi
