/*
 * Tests the command line that opens an agent program in a new Windows Terminal tab with a title
 * and a starting folder. Each agent kind is turned into its tab line and embedded by
 * windowsTerminalCommandLine. The result is read back first by splitStandard and then by the
 * support model of how Windows Terminal parses its arguments. Title, folder and command line must
 * come back exactly as given for every folder in kFolders.
 */
#include "core/programs/terminal_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/windows_terminal_model.h"
#include "core/programs/command_line.h"

namespace tovi {
namespace {

using Args = std::vector<std::string>;

// The standard split (CommandLineToArgvW and the C runtime): blanks separate outside
// quotes; 2N backslashes before a quote give N and the quote opens or closes, 2N+1
// give N and a literal quote; other backslashes stay.
Args splitStandard(std::string_view line) {
    Args out;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Only trailing blanks were left, so the list ends here; an empty or all-blank line gives
        // no arguments.
        if (i == line.size()) return out;
        std::string arg;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            const char c = line[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                size_t n = 0;
                while (i < line.size() && line[i] == '\\') ++n, ++i;
                // For example, three backslashes and a quote give one backslash and a literal
                // quote. Four backslashes give two, and the quote then toggles quoting below.
                if (i < line.size() && line[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2) {
                        arg += '"';
                        continue;
                    }
                } else {
                    arg.append(n, '\\');
                    // Steps back one so the loop's increment lands on the first character after
                    // the run, which may be a blank that ends the argument.
                    --i;
                    continue;
                }
            }
            if (line[i] == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                continue;
            }
            arg += line[i];
        }
        // A quoted empty argument such as "" is still pushed, as an empty string.
        out.push_back(arg);
    }
}

// The line an agent program runs with, in a console of its own or in the tab.
std::string agentLine(const std::string& program) {
    // A non-batch program is just its path quoted for the standard split. A batch file goes
    // through batchCommandLine with no arguments.
    if (!isBatchFile(program)) return quoteWindowsArgument(program);
    auto line = batchCommandLine(program, {});
    EXPECT_TRUE(line.ok());
    return line.ok() ? *line : std::string();
}

struct AgentKind {
    const char* name;
    const char* program;
    const char* line;  // in a console of its own, and in the tab
};

// A program reads its line back by the standard split; cmd.exe with /s strips the
// outer pair of quotes and runs the quoted batch file.
const AgentKind kKinds[] = {
    {"Exe", R"(C:\Users\Иван Петров\AppData\Local\Programs\codex\codex.exe)",
     R"("C:\Users\Иван Петров\AppData\Local\Programs\codex\codex.exe")"},
    {"ExeWithSemicolon", R"(C:\tools;x\grok.exe)", R"(C:\tools;x\grok.exe)"},
    {"ExeTwoBlanks", R"(C:\a  b\hermes.exe)", R"("C:\a  b\hermes.exe")"},
    {"Batch", R"(C:\Users\Иван (x86) & Co\AppData\Roaming\npm\claude.cmd)",
     R"(cmd.exe /d /e:ON /v:OFF /s /c ""C:\Users\Иван (x86) & Co\AppData\Roaming\npm\claude.cmd"")"},
};

// The folders hold characters that matter to cmd.exe, Windows Terminal or the split: ampersand,
// caret, percent, parentheses, semicolons (one with a backslash before it), and a trailing
// backslash that could escape a closing quote. They also include a drive root, a UNC path and
// characters outside the Basic Multilingual Plane.
const char* const kFolders[] = {
    R"(C:\Проекты\мой сайт)", R"(C:\src\a & b)",   R"(C:\src\x^y)",      R"(C:\src\100%)",
    R"(C:\src\%PATH%)",       R"(C:\src\(x86))",   R"(C:\src\a;b)",      R"(C:\src\;lead)",
    R"(C:\src\a\;b)",         R"(D:\)",            R"(C:\my dir\)",      R"(\\server\share\я)",
    R"(C:\日本語\😀)",
};

TEST(TerminalCommandTest, EveryAgentKindReachesItsTabAsItIsInAnyFolder) {
    for (const AgentKind& kind : kKinds) {
        const std::string tabLine = agentLine(kind.program);
        EXPECT_EQ(tabLine, kind.line) << kind.name;
        if (!isBatchFile(kind.program)) {
            // A batch line is read by cmd.exe, not by the standard split, so only the exe kinds
            // must split back to the bare path.
            EXPECT_EQ(splitStandard(tabLine), Args{kind.program});
        }
        for (const char* folder : kFolders) {
            SCOPED_TRACE(std::string(kind.name) + " in " + folder);
            const std::string line = windowsTerminalCommandLine(
                R"(C:\Users\Иван Петров\AppData\Local\Microsoft\WindowsApps\wt.exe)", "Claude Code",
                folder, tabLine);
            const Args argv = splitStandard(line);
            // wt.exe and the eight option words come first, then at least one word of command
            // line. ASSERT avoids indexing past a short result.
            ASSERT_GT(argv.size(), 9u) << line;
            EXPECT_EQ(argv[0], R"(C:\Users\Иван Петров\AppData\Local\Microsoft\WindowsApps\wt.exe)");
            const auto tab =
                testing_support::readAsWindowsTerminal(Args(argv.begin() + 1, argv.end()));
            EXPECT_FALSE(tab.splits) << line;
            EXPECT_EQ(tab.options, (Args{"-w", "new", "new-tab", "--title", "Claude Code",
                                         "--suppressApplicationTitle", "-d", folder}))
                << line;
            EXPECT_EQ(tab.commandLine, tabLine) << line;
        }
    }
}

// Each semicolon gets one backslash in front of it, whatever precedes it, so a\;b becomes a\\;b.
// Other text and the empty string are unchanged.
TEST(TerminalCommandTest, SemicolonsAreEscapedForWindowsTerminal) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},     {"a;b", R"(a\;b)"},       {";", R"(\;)"},
        {R"(a\;b)", R"(a\\;b)"}, {";;", R"(\;\;)"},        {"", ""},
    };
    for (const auto& [value, escaped] : cases) EXPECT_EQ(windowsTerminalValue(value), escaped);
}

TEST(TerminalCommandTest, TheWholeLineForAPlainCase) {
    // Only the title, which holds a blank, is quoted, and only the folder's semicolon is escaped.
    EXPECT_EQ(windowsTerminalCommandLine(R"(C:\wt\wt.exe)", "Codex CLI", R"(C:\src\a;b)",
                                         R"(C:\bin\codex.exe)"),
              R"(C:\wt\wt.exe -w new new-tab --title "Codex CLI" --suppressApplicationTitle )"
              R"(-d C:\src\a\;b C:\bin\codex.exe)");
}

}  // namespace
}  // namespace tovi
