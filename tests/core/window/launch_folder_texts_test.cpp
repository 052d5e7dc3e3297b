/*
 * Checks the Russian texts built around a folder path: the picker's title, the messages for a
 * missing folder and a missing settings file, and the recent-folder menu item, which doubles every
 * ampersand and shortens a long path in its middle.
 */
#include "core/window/launch_folder_texts.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(LaunchFolderTextsTest, TheWordsAroundAFolder) {
    EXPECT_EQ(folderPickerTitle("Claude Code"), "Где запустить Claude Code?");
    EXPECT_EQ(folderNotFoundText(R"(C:\old\site)"), R"(Папка не найдена: C:\old\site)");
    EXPECT_EQ(settingsFileMissingText(R"(C:\Users\я\.grok\config.toml)"),
              R"(Файл настроек ещё не создан: C:\Users\я\.grok\config.toml)");
}

TEST(LaunchFolderTextsTest, AMenuItemShowsTheFolderShortAndEveryAmpersand) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(C:\src\site)", R"(Запустить в: C:\src\site)"},
        // A single "&" would underline the next letter instead of showing.
        {R"(C:\R&D\a && b)", R"(Запустить в: C:\R&&D\a &&&& b)"},
        {R"(C:\Users\Иван\Documents\Проекты\клиенты\очень-длинное-имя-проекта\src)",
         R"(Запустить в: C:\Users\Иван\D…ты\очень-длинное-имя-проекта\src)"},
    };
    // In the third case the drive and first folders are kept before the ellipsis and the last
    // folders after it, so the item fits the menu.
    for (const auto& [folder, item] : cases) EXPECT_EQ(recentFolderItemText(folder), item);
}

}  // namespace
}  // namespace tovi
