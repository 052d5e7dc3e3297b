/*
 * Builds the wt.exe command line for a new window with one tab: the fixed options, the escaped
 * title and folder, and then the tab's command line. That last part is cut at every blank, each
 * piece is escaped, and all the pieces are handed to windowsCommandLine.
 */
#include "core/programs/terminal_command.h"

#include <vector>

#include "core/programs/command_line.h"

namespace tovi {

std::string windowsTerminalValue(std::string_view value) {
    std::string out;
    for (char c : value) {
        // Each ';' gets a backslash in front of it, so "a;b" becomes "a\;b", and a backslash
        // already in the value stays where it is.
        if (c == ';') out += '\\';
        out += c;
    }
    return out;
}

std::string windowsTerminalCommandLine(std::string_view terminalPath, std::string_view title,
                                       std::string_view folder, std::string_view tabCommandLine) {
    std::vector<std::string> args{std::string(terminalPath),
                                  "-w",
                                  "new",
                                  "new-tab",
                                  "--title",
                                  windowsTerminalValue(title),
                                  "--suppressApplicationTitle",
                                  "-d",
                                  windowsTerminalValue(folder)};
    size_t start = 0;
    // The loop runs while start <= size, so the text after the last blank is taken too. An empty
    // line gives one empty piece, and two blanks in a row give an empty piece between them: "a  b"
    // gives "a", "", "b".
    while (start <= tabCommandLine.size()) {
        const size_t blank = tabCommandLine.find(' ', start);
        const size_t end = blank == std::string_view::npos ? tabCommandLine.size() : blank;
        args.push_back(windowsTerminalValue(tabCommandLine.substr(start, end - start)));
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    return windowsCommandLine(args);
}

}  // namespace tovi
