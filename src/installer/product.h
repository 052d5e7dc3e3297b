#pragma once
// The fixed values of the setup executable: names, texts and message-box styles.
#include <string_view>

#include "build_settings.h"

namespace tovi::installer {

inline constexpr std::string_view kProductName = "tovi.hub";
// The uninstall entry's version: the Client's, which is the project's.
inline constexpr std::string_view kDisplayVersion = settings::kClientVersion;
inline constexpr std::string_view kClientFile = "tovi.hub.exe";
inline constexpr std::string_view kIconFile = "tovi.hub.ico";
inline constexpr std::string_view kSidecarFile = "tovi.hub.server";
inline constexpr std::string_view kUninstallerFile = "Удалить tovi.hub.exe";
inline constexpr std::string_view kShortcutFile = "tovi.hub.lnk";
inline constexpr std::string_view kCaption = "Установка tovi.hub";
// The class of the Client's main window, by which a running Client is found and
// asked to close.
inline constexpr std::wstring_view kClientWindowClass = L"ToviHubMainWindowV3";
inline constexpr std::string_view kUninstallKey =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\tovi.hub";

// Message-box styles: Yes/No with the question icon, OK with the error icon, OK
// with the information icon; 6 is the code of "Yes".
inline constexpr unsigned kAskStyle = 36;
inline constexpr unsigned kErrorStyle = 16;
inline constexpr unsigned kInfoStyle = 64;
inline constexpr int kAnswerYes = 6;

inline constexpr std::string_view kInstallQuestion =
    "Установить tovi.hub?\n\nПрограмма будет установлена для текущего пользователя. Будут созданы "
    "ярлыки на рабочем столе и в меню «Пуск».";
inline constexpr std::string_view kInstallFailed = "Не удалось установить tovi.hub:\n\n";
inline constexpr std::string_view kInstalled =
    "tovi.hub успешно установлен.\n\nНажмите «ОК», чтобы запустить программу.";
// The uninstaller's question where the system has no task dialog: no choice, and
// the agents stay as they are.
inline constexpr std::string_view kUninstallQuestion =
    "Удалить tovi.hub с этого компьютера?\n\nЛокально сохранённый персональный ключ также будет "
    "удалён.";
// The task dialog's question, what goes and what stays, and its check box.
inline constexpr std::string_view kUninstallInstruction = "Удалить tovi.hub с этого компьютера?";
inline constexpr std::string_view kUninstallDetails =
    "Программа, её ярлыки и локально сохранённый персональный ключ будут удалены.\n\n"
    "Если отметка ниже стоит, агенты, подключённые к tovi.hub, будут отключены от шлюза, а "
    "переменная TOVIHUB_API_KEY и резервные копии настроек агентов, в которых есть ключ, — "
    "удалены. Остальные резервные копии останутся.\n\n"
    "Если снять отметку, агенты останутся подключёнными и будут работать с ключом, пока вы их не "
    "отключите; переменная TOVIHUB_API_KEY и резервные копии с ключом тоже останутся.";
inline constexpr std::string_view kDisconnectAgentsOption =
    "Отключить агентов от tovi.hub и удалить копии ключа";
inline constexpr std::string_view kUninstalledAgentsOff =
    "tovi.hub удалён.\n\nАгенты отключены от tovi.hub, переменная TOVIHUB_API_KEY и резервные копии "
    "с ключом удалены.";
inline constexpr std::string_view kUninstalledAgentsKept =
    "tovi.hub удалён.\n\nАгенты остались подключены к tovi.hub и работают с ключом, пока вы их не "
    "отключите.";
// Followed by what was left and why.
inline constexpr std::string_view kUninstallIncomplete = "tovi.hub удалён не полностью:\n\n";
inline constexpr std::string_view kClientDidNotClose =
    "программа tovi.hub запущена и не закрылась: дождитесь, пока она закончит действия с агентами, "
    "закройте её и запустите установку снова";

}  // namespace tovi::installer
