// Installed files are replaced only by complete new ones.
#include "installer/installed_file.h"

#include <gtest/gtest.h>

#include "setup_world.h"

namespace tovi::installer {
namespace {

using testing::pathText;
using testing::readBytes;
using testing::writeBytes;

TEST(InstalledFileTest, ReplacesTheFileAndLeavesNoTemporaryBehind) {
    testing::StandinWorld world;
    writeBytes(world.root() / "tovi.hub.ico", "old");
    ASSERT_TRUE(writeInstalledFile(pathText(world.root()), "tovi.hub.ico", "new").ok());
    EXPECT_EQ(readBytes(world.root() / "tovi.hub.ico"), "new");
    ASSERT_TRUE(writeInstalledFile(pathText(world.root()), "Удалить tovi.hub.exe", "copy").ok());
    EXPECT_EQ(readBytes(world.root() / L"Удалить tovi.hub.exe"), "copy");
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(world.root())) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"tovi.hub.ico", L"Удалить tovi.hub.exe"}));
}

// A write that cannot complete (here the temporary name is taken by a folder, as a
// full disk would stop it half-way) leaves the old file as it was.
TEST(InstalledFileTest, AFailedWriteLeavesTheOldFileWhole) {
    testing::StandinWorld world;
    writeBytes(world.root() / "tovi.hub.exe", "working client");
    std::filesystem::create_directories(world.root() / ("tovi.hub.exe" + std::string(kTemporarySuffix)));
    Status s = writeInstalledFile(pathText(world.root()), "tovi.hub.exe", "new client");
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.text().empty());
    EXPECT_EQ(readBytes(world.root() / "tovi.hub.exe"), "working client");
}

}  // namespace
}  // namespace tovi::installer
