#pragma once
// What Windows Terminal makes of the arguments it is given (wt.exe itself not counted),
// by its documented rules: a ";" that no "\" precedes would start another command;
// "\;" becomes ";"; the first eight words are the new tab's options here, and the words
// after them are joined again with blanks, a word holding a blank put in quotes.
#include <cstddef>
#include <string>
#include <vector>

namespace tovi::testing_support {

struct WindowsTerminalTab {
    std::vector<std::string> options;  // the new tab's options, unescaped
    std::string commandLine;           // the tab's command line
    bool splits = false;               // some word would start another command
};

inline WindowsTerminalTab readAsWindowsTerminal(const std::vector<std::string>& args) {
    constexpr std::size_t kOptions = 8;
    WindowsTerminalTab tab;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        std::string arg;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (word[k] == ';' && (k == 0 || word[k - 1] != '\\')) tab.splits = true;
            if (word[k] == '\\' && k + 1 < word.size() && word[k + 1] == ';') continue;
            arg += word[k];
        }
        if (i < kOptions) {
            tab.options.push_back(arg);
            continue;
        }
        if (i > kOptions) tab.commandLine += ' ';
        tab.commandLine += arg.find(' ') == std::string::npos ? arg : '"' + arg + '"';
    }
    return tab;
}

}  // namespace tovi::testing_support
