#pragma once
// The words of starting an agent in a folder: the folder picker's title, the row
// menu's recent folders, and what is said when a folder or a settings file is missing.
#include <string>
#include <string_view>

namespace tovi {

// How many characters of a folder a menu item shows; the whole path is on the
// activity line when it is used.
inline constexpr size_t kMenuFolderCharacters = 48;

// "Где запустить Codex CLI?"
std::string folderPickerTitle(std::string_view name);
// "Запустить в: C:\Users\…\projects\site", the path shortened in the middle, each
// "&" doubled so that the menu shows it instead of underlining the next letter.
std::string recentFolderItemText(std::string_view folder);
// "Папка не найдена: C:\old\project"
std::string folderNotFoundText(std::string_view folder);
// "Файл настроек ещё не создан: C:\Users\Иван\.grok\config.toml"
std::string settingsFileMissingText(std::string_view path);

}  // namespace tovi
