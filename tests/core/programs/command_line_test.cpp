#include "core/programs/command_line.h"

#include "core/base/text.h"

#include <gtest/gtest.h>

#include <set>

namespace tovi {
namespace {

struct QuoteCase {
    const char* arg;
    const char* quoted;
};

class QuoteTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTest, FollowsTheStandardRule) {
    EXPECT_EQ(quoteWindowsArgument(GetParam().arg), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, QuoteTest,
    testing::Values(QuoteCase{"plain", "plain"}, QuoteCase{"", R"("")"},
                    QuoteCase{"a b", R"("a b")"}, QuoteCase{"tab\there", "\"tab\there\""},
                    QuoteCase{R"(C:\dir\)", R"(C:\dir\)"},
                    QuoteCase{R"(C:\my dir\)", R"("C:\my dir\\")"},
                    QuoteCase{R"(say "hi")", R"("say \"hi\"")"},
                    QuoteCase{R"(a\"b)", R"("a\\\"b")"}, QuoteCase{R"(a\\b c)", R"("a\\b c")"},
                    QuoteCase{"&|<>^%", "&|<>^%"}));

TEST(CommandLineTest, JoinsQuotedArgumentsWithBlanks) {
    EXPECT_EQ(windowsCommandLine({"npm", "install", "-g", "a b", ""}), R"(npm install -g "a b" "")");
}

struct BatchCase {
    const char* name;
    bool batch;
};

TEST(CommandLineTest, TheProgramWordIsReplacedAndTheRestKept) {
    struct Case {
        const char* line;
        const char* program;
        const char* expected;
    };
    const Case cases[] = {
        {R"(cmd.exe /d /s /c ""C:\a b\x.cmd"")", R"(C:\windows\system32\cmd.exe)",
         R"(C:\windows\system32\cmd.exe /d /s /c ""C:\a b\x.cmd"")"},
        {R"("C:\Program Files\codex.exe" --x "a b")", R"(C:\Program Files\codex.exe)",
         R"("C:\Program Files\codex.exe" --x "a b")"},
        {"codex\t--x", R"(C:\Tools\codex.exe)", "C:\\Tools\\codex.exe\t--x"},
        {"codex", R"(C:\a b\codex.exe)", R"("C:\a b\codex.exe")"},
        {R"("C:\open quote)", "x.exe", "x.exe"},
        {"", "x.exe", "x.exe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withProgramWord(c.line, c.program), c.expected) << c.line;
}

TEST(CommandLineTest, RecognisesBatchFilesByTheirLastExtension) {
    const BatchCase cases[] = {
        {R"(C:\npm\npm.cmd)", true},   {R"(C:\npm\NPM.CMD)", true},
        {R"(C:\x\run.Bat)", true},     {R"(C:\x.cmd\npm)", false},
        {R"(C:\x.cmd/npm)", false},    {R"(C:\x\npm.cmd.exe)", false},
        {R"(C:\x\cmd)", false},        {"npm.cmd", true},
    };
    for (const BatchCase& c : cases) EXPECT_EQ(isBatchFile(c.name), c.batch) << c.name;
}

TEST(CommandLineTest, BatchLineQuotesThePathInsideTheOuterPair) {
    auto line = batchCommandLine(R"(C:\Users\Иван (x86) & Co\npm.cmd)",
                                 {"install", "-g", "@anthropic-ai/claude-code@latest"});
    ASSERT_TRUE(line.ok());
    EXPECT_EQ(*line,
              R"(cmd.exe /d /e:ON /v:OFF /s /c ""C:\Users\Иван (x86) & Co\npm.cmd" install -g )"
              R"(@anthropic-ai/claude-code@latest")");
}

TEST(CommandLineTest, BatchLineQuotesArgumentsCmdWouldSplit) {
    auto line = batchCommandLine(R"(C:\a^b!\x.cmd)", {"a&b", "x y\\", "", "a,b", "(c)", "-g"});
    ASSERT_TRUE(line.ok());
    EXPECT_EQ(*line, R"x(cmd.exe /d /e:ON /v:OFF /s /c ""C:\a^b!\x.cmd" "a&b" "x y\\" "" )x"
                     R"x("a,b" "(c)" -g")x");
}

TEST(CommandLineTest, BatchLineRefusesWhatCmdCannotPass) {
    for (const std::string& bad : {std::string("say \"hi\""), std::string("100%"), std::string("a\nb"),
                                  std::string("a\rb"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(batchCommandLine(R"(C:\x.cmd)", {bad}).ok());
    }
    EXPECT_FALSE(batchCommandLine("C:\\x\"y.cmd", {}).ok());
    EXPECT_FALSE(batchCommandLine("C:\\%USERNAME%\\x.cmd", {}).ok());
}

class SearchPathTest : public testing::Test {
protected:
    std::optional<std::string> find(std::string_view name, std::string_view path,
                                    std::string_view pathext = ".COM;.EXE;.BAT;.CMD") {
        return findOnSearchPath(name, path, pathext, [this](const std::string& p) {
            asked.push_back(p);
            // Like the file system: letter case does not count.
            for (const std::string& f : files)
                if (asciiLower(f) == asciiLower(p)) return true;
            return false;
        });
    }
    std::set<std::string> files;
    std::vector<std::string> asked;
};

TEST_F(SearchPathTest, TriesFoldersInOrderAndExtensionsWithinEachFolder) {
    files = {R"(C:\b\npm.cmd)", R"(C:\c\npm.exe)"};
    EXPECT_EQ(find("npm", R"(C:\a;C:\b;C:\c)"), R"(C:\b\npm.CMD)");
    const std::vector<std::string> expected = {
        R"(C:\a\npm.COM)", R"(C:\a\npm.EXE)", R"(C:\a\npm.BAT)", R"(C:\a\npm.CMD)",
        R"(C:\b\npm.COM)", R"(C:\b\npm.EXE)", R"(C:\b\npm.BAT)", R"(C:\b\npm.CMD)"};
    EXPECT_EQ(asked, expected);
}

TEST_F(SearchPathTest, HandlesQuotedEmptyAndTrailingSeparatorFolders) {
    files = {R"(C:\Program Files\nodejs\npm.CMD)"};
    EXPECT_EQ(find("npm", R"(;;"C:\Program Files\nodejs\";C:\x)"),
              R"(C:\Program Files\nodejs\npm.CMD)");
    files = {R"(C:\a;b\npm.CMD)"};
    EXPECT_EQ(find("npm", R"(C:\x;"C:\a;b";C:\y)"), R"(C:\a;b\npm.CMD)");
}

TEST_F(SearchPathTest, ANameWithAnExtensionIsTriedAsItStandsFirst) {
    files = {R"(C:\w\powershell.exe)", R"(C:\w\powershell.exe.COM)"};
    EXPECT_EQ(find("powershell.exe", R"(C:\w)"), R"(C:\w\powershell.exe)");
    files = {R"(C:\w\foo.bat.EXE)"};
    EXPECT_EQ(find("foo.bat", R"(C:\w)"), R"(C:\w\foo.bat.EXE)");
}

TEST_F(SearchPathTest, APathIsNotSearchedOnThePath) {
    files = {R"(D:\tools\grok.EXE)", R"(C:\w\D:\tools\grok.EXE)"};
    EXPECT_EQ(find(R"(D:\tools\grok)", R"(C:\w)"), R"(D:\tools\grok.EXE)");
    EXPECT_EQ(find(R"(D:\tools\missing)", R"(C:\w)"), std::nullopt);
}

TEST_F(SearchPathTest, MissingProgramsAndBlankNamesAreNotFound) {
    files = {R"(C:\w\.EXE)"};
    EXPECT_EQ(find("codex", R"(C:\w)"), std::nullopt);
    EXPECT_EQ(find("  ", R"(C:\w)"), std::nullopt);
    EXPECT_EQ(find("codex", ""), std::nullopt);
}

TEST_F(SearchPathTest, AnEmptyPathextFallsBackToTheUsualExtensions) {
    files = {R"(C:\w\hermes.EXE)"};
    EXPECT_EQ(find("hermes", R"(C:\w)", ""), R"(C:\w\hermes.EXE)");
    files = {R"(C:\w\hermes.py)"};
    EXPECT_EQ(find("hermes", R"(C:\w)", "py;.exe"), R"(C:\w\hermes.py)");
}

}  // namespace
}  // namespace tovi
