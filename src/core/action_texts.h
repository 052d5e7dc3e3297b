#pragma once
// The words the applications card shows around an agent action: what is running,
// what came of it, and how many agents were found.
#include <string>
#include <string_view>

namespace tovi {

inline constexpr char kActionRunningText[] = "Выполняется операция…";
inline constexpr char kConnectKeyFirstText[] = "Сначала подключите ключ доступа";
inline constexpr char kCheckingAgentsText[] = "Проверяю установленные приложения…";

// "Подключаю Claude Code…" and the like for the actions "configure", "launch",
// "install", "backup" and "restore"; empty text for any other action.
std::string actionBusyText(std::string_view action, std::string_view name);

// "Claude Code подключён" and the like; empty text for an unknown action.
std::string actionSuccessText(std::string_view action, std::string_view name);

// A failed action as the user reads it: "Claude Code: команда npm не найдена".
std::string actionErrorText(std::string_view name, std::string_view error);

// "Найдено приложений: 3 из 7".
std::string foundAgentsText(int installed, int total);

}  // namespace tovi
