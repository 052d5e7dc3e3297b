/*
 * Tests joining, splitting and normalising Windows paths written with either slash.
 */
#include "core/programs/windows_path.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

// joinPath adds a backslash only when the folder has no trailing separator, keeps a forward slash
// already there, and an empty folder leaves the name alone.
TEST(WindowsPathTest, JoinAndSplit) {
    EXPECT_EQ(joinPath("C:\\a", "b.json"), "C:\\a\\b.json");
    EXPECT_EQ(joinPath("C:\\a\\", "b.json"), "C:\\a\\b.json");
    EXPECT_EQ(joinPath("C:/a/", "b.json"), "C:/a/b.json");
    EXPECT_EQ(joinPath("", "b.json"), "b.json");
    EXPECT_EQ(folderOf("C:\\a\\b.json"), "C:\\a");
    EXPECT_EQ(folderOf("C:/a/b.json"), "C:/a");
    EXPECT_EQ(folderOf("b.json"), "");
    EXPECT_EQ(fileNameOf("C:\\a\\settings.json"), "settings.json");
    EXPECT_EQ(fileNameOf("C:/a/config.toml"), "config.toml");
    EXPECT_EQ(fileNameOf("auth.json"), "auth.json");
}

// Slashes become backslashes, empty and dot parts go, and .. removes the previous part but never
// climbs above a drive root. A leading .. in a relative path stays, and a trailing separator is
// removed except on a root.
TEST(CleanWindowsPathTest, Table) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"C:/Users//user/./.codex/", "C:\\Users\\user\\.codex"},
        {"C:\\a\\b\\..\\c", "C:\\a\\c"},
        {"C:\\..\\a", "C:\\a"},
        {"C:\\", "C:\\"},
        {"C:/", "C:\\"},
        {"a\\..\\..\\b", "..\\b"},
        {"\\\\server\\share\\x\\..\\y\\", "\\\\server\\share\\y"},
        {".", "."},
        {"a\\.", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanWindowsPath(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace tovi
