#include "core/window/launch_folder_texts.h"

#include "core/window/shortened_text.h"

namespace tovi {

std::string folderPickerTitle(std::string_view name) {
    return "Где запустить " + std::string(name) + "?";
}

std::string recentFolderItemText(std::string_view folder) {
    std::string out = "Запустить в: ";
    for (char c : middleShortened(folder, kMenuFolderCharacters)) {
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}

std::string folderNotFoundText(std::string_view folder) {
    return "Папка не найдена: " + std::string(folder);
}

std::string settingsFileMissingText(std::string_view path) {
    return "Файл настроек ещё не создан: " + std::string(path);
}

}  // namespace tovi
