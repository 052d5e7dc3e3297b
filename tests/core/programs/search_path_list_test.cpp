/*
 * Tests splitting semicolon lists such as PATH and PATHEXT into entries, and merging the machine,
 * user and inherited PATH values into one search path. The merge puts machine entries first, then
 * user, then inherited. It leaves out any later entry naming a folder already present, whatever
 * its letter case, quotes or trailing separators.
 */
#include "core/programs/search_path_list.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

// Entries are trimmed and empty ones dropped. A quoted entry may hold a semicolon and loses its
// quotes, and a trailing backslash stays.
TEST(SearchListEntriesTest, Table) {
    struct Case {
        const char* value;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", {}},
        {" ; ;;", {}},
        {R"(C:\a;C:\b)", {R"(C:\a)", R"(C:\b)"}},
        {R"( C:\a ;"C:\semi;colon";C:\b\)", {R"(C:\a)", R"(C:\semi;colon)", R"(C:\b\)"}},
        {".EXE;.cmd", {".EXE", ".cmd"}},
    };
    for (const Case& c : cases) EXPECT_EQ(searchListEntries(c.value), c.expected) << c.value;
}

TEST(MergedSearchPathTest, Table) {
    struct Case {
        const char* name;
        const char* machine;
        const char* user;
        const char* inherited;
        const char* expected;
    };
    const Case cases[] = {
        {"MachineThenUserThenInherited", R"(C:\Windows\system32;C:\Windows)", R"(C:\Users\u\bin)",
         R"(D:\tools)", R"(C:\Windows\system32;C:\Windows;C:\Users\u\bin;D:\tools)"},
        // A folder only the starting shell knew (a version manager's, a portable tool's).
        {"OnlyInherited", "", "", R"(C:\Users\u\.volta\shims;C:\Windows)",
         R"(C:\Users\u\.volta\shims;C:\Windows)"},
        {"NothingInherited", R"(C:\Windows)", R"(C:\Users\u\bin)", "",
         R"(C:\Windows;C:\Users\u\bin)"},
        {"Nothing", "", "", "", ""},
        {"InheritedDuplicatesLeftOut", R"(C:\Windows\system32)", R"(C:\Users\u\bin)",
         R"(c:\windows\SYSTEM32;C:\Users\u\bin\;"C:\Users\u\bin";D:\tools)",
         R"(C:\Windows\system32;C:\Users\u\bin;D:\tools)"},
        // The first spelling stays, quotes and trailing separator included in the compare only.
        {"FirstSpellingKept", "", R"(C:\Users\u\Bin\;C:\USERS\U\BIN)", R"(c:\users\u\bin//)",
         R"(C:\Users\u\Bin\)"},
        {"UserRepeatsMachine", R"(C:\Tools)", R"(C:\tools\;D:\x)", "", R"(C:\Tools;D:\x)"},
        {"NonAsciiLetterCase", R"(C:\Пользователи\Иван\bin)", "",
         R"(c:\пользователи\иван\BIN\;D:\Ü)", R"(C:\Пользователи\Иван\bin;D:\Ü)"},
        {"EmptyAndBlankEntries", ";;", R"( ;C:\a;; )", R"(;C:\b;)", R"(C:\a;C:\b)"},
        {"AFolderWithASemicolonStaysQuoted", "", R"("C:\a;b")", R"("c:\A;B\";C:\c)",
         R"("C:\a;b";C:\c)"},
        {"DriveRoots", R"(C:\)", "", R"(c:\\;D:\)", R"(C:\;D:\)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mergedSearchPath(c.machine, c.user, c.inherited), c.expected);
    }
}

}  // namespace
}  // namespace tovi
