#pragma once
// The command line that opens a command-line agent in a new Windows Terminal
// window. Text in, text out.
#include <string>
#include <string_view>

namespace tovi {

// How Windows Terminal reads its command line: split by the standard rule, then
// every ";" that no "\" precedes ends a sub-command, and each "\;" left becomes ";".
// So each ";" of a value becomes "\;" (a "\;" of the value, "\\;", comes back whole).
std::string windowsTerminalValue(std::string_view value);

// wt.exe opening a new window with one tab titled title (kept when the program sets
// its own), starting in folder, that runs tabCommandLine exactly as given:
//   "<wt>" -w new new-tab --title "<title>" --suppressApplicationTitle -d "<folder>" <tab...>
// Windows Terminal joins what follows its options again with single blanks, quoting
// only the parts that hold a blank; so the line is handed over cut at its blanks, and
// no part holds one.
std::string windowsTerminalCommandLine(std::string_view terminalPath, std::string_view title,
                                       std::string_view folder, std::string_view tabCommandLine);

}  // namespace tovi
