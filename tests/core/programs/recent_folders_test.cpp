/*
 * Tests the list of recently used folders: adding a folder, removing one, cleaning a stored list,
 * and taking the parent folder of a dropped file. Two folders count as the same when they differ
 * only in letter case (non-ASCII letters included), slash direction or a trailing separator. The
 * list keeps at most five entries, newest first.
 */
#include "core/programs/recent_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovi {
namespace {

using Folders = std::vector<std::string>;

struct AddCase {
    const char* name;
    Folders before;
    const char* added;
    Folders after;
};

class RecentFolderAddTest : public testing::TestWithParam<AddCase> {};

TEST_P(RecentFolderAddTest, PutsTheFolderFirstOnceAndKeepsFiveAtMost) {
    EXPECT_EQ(withRecentFolder(GetParam().before, GetParam().added), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecentFolderAddTest,
    testing::Values(
        AddCase{"First", {}, R"(C:\src\site)", {R"(C:\src\site)"}},
        AddCase{"NewestFirst", {R"(C:\a)", R"(C:\b)"}, R"(C:\c)", {R"(C:\c)", R"(C:\a)", R"(C:\b)"}},
        // The user's newest spelling is the one kept.
        AddCase{"SameFolderMovesUp", {R"(C:\a)", R"(C:\b)"}, R"(C:\b)", {R"(C:\b)", R"(C:\a)"}},
        AddCase{"OtherLetterCase",
                {R"(C:\a)", R"(C:\Проекты\Сайт)"},
                R"(c:\проекты\САЙТ)",
                {R"(c:\проекты\САЙТ)", R"(C:\a)"}},
        AddCase{"TrailingSeparator", {R"(C:\a)", R"(D:\work\)"}, R"(D:\work)", {R"(D:\work)", R"(C:\a)"}},
        AddCase{"ForwardSlashes", {R"(D:\work\x)"}, "D:/work/x/", {"D:/work/x/"}},
        AddCase{"DriveRoots", {R"(D:\)", R"(C:\)"}, "d:", {"d:", R"(C:\)"}},
        AddCase{"SixthDropsTheOldest",
                {R"(C:\1)", R"(C:\2)", R"(C:\3)", R"(C:\4)", R"(C:\5)"},
                R"(C:\6)",
                {R"(C:\6)", R"(C:\1)", R"(C:\2)", R"(C:\3)", R"(C:\4)"}},
        AddCase{"KnownOfFiveDropsNone",
                {R"(C:\1)", R"(C:\2)", R"(C:\3)", R"(C:\4)", R"(C:\5)"},
                R"(C:\5\)",
                {R"(C:\5\)", R"(C:\1)", R"(C:\2)", R"(C:\3)", R"(C:\4)"}},
        AddCase{"BlankChangesNothing", {R"(C:\a)"}, "  ", {R"(C:\a)"}},
        // Not one folder: a prefix is no match.
        AddCase{"PrefixIsAnotherFolder", {R"(C:\ab)"}, R"(C:\a)", {R"(C:\a)", R"(C:\ab)"}}),
    [](const testing::TestParamInfo<AddCase>& tested) { return std::string(tested.param.name); });

// The argument may be spelled differently from the stored entry. An unknown folder leaves the list
// as it is, and removing the only entry gives an empty list.
TEST(RecentFoldersTest, RemovesAFolderInAnySpelling) {
    const Folders recent{R"(C:\a)", R"(C:\Old\Project)", R"(C:\b)"};
    EXPECT_EQ(withoutFolder(recent, R"(c:\old\project\)"), (Folders{R"(C:\a)", R"(C:\b)"}));
    EXPECT_EQ(withoutFolder(recent, R"(C:\elsewhere)"), recent);
    EXPECT_EQ(withoutFolder({R"(C:\only)"}, R"(C:\ONLY)"), Folders{});
}

// Cleaning keeps the first spelling of a repeat, drops empty and blank entries, then cuts the list
// to five, so C:\6 is the one lost.
TEST(RecentFoldersTest, AStoredListIsCleanedOnReading) {
    // Written by hand or by an older version: blanks, repeats and too many.
    EXPECT_EQ(cleanedRecentFolders({"", R"(C:\1)", R"(c:\1\)", " ", R"(C:\2)", R"(C:\3)", R"(C:\4)",
                                    R"(C:\5)", R"(C:\6)"}),
              (Folders{R"(C:\1)", R"(C:\2)", R"(C:\3)", R"(C:\4)", R"(C:\5)"}));
}

// The parent keeps a drive root's backslash, stops at a UNC share, keeps the slash style of the
// input, and is empty for a bare file name.
TEST(RecentFoldersTest, ParentFolderOfADroppedFile) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(C:\src\site\index.html)", R"(C:\src\site)"},
        {R"(C:\notes.txt)", R"(C:\)"},
        {R"(\\server\share\x.txt)", R"(\\server\share)"},
        {"D:/a/b.txt", "D:/a"},
        {"plain.txt", ""},
    };
    for (const auto& [path, parent] : cases) EXPECT_EQ(parentFolder(path), parent) << path;
}

}  // namespace
}  // namespace tovi
