#pragma once
// Turning an argument vector into the one command line CreateProcessW takes, and
// finding the program on the search path. Text in, text out: no Win32 here.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace tovi {

// One argument by the rule CommandLineToArgvW and the C runtime undo: quoted when
// empty or holding a blank, tab, line break or double quote; backslashes doubled
// only where they precede a quote.
std::string quoteWindowsArgument(std::string_view arg);
// Every argument quoted by that rule, joined with blanks.
std::string windowsCommandLine(const std::vector<std::string>& args);

// The same command line with its first word (the program, read as CreateProcess and
// CommandLineToArgvW read it: up to the closing quote when quoted, else up to the first
// blank or tab) replaced by program, quoted by the rule above; the rest as it stands.
std::string withProgramWord(std::string_view commandLine, std::string_view program);

// True when the path's extension (from its last full stop, with no separator after
// it) is ".cmd" or ".bat" in any letter case.
bool isBatchFile(std::string_view path);

// The command line that makes cmd.exe run one batch file with these arguments:
//   cmd.exe /d /e:ON /v:OFF /s /c ""C:\path\x.cmd" arg1 arg2"
// With /s cmd strips exactly the outer pair of quotes, so the quoted path may hold
// blanks, parentheses and "&". A path or argument cmd cannot pass through unchanged
// (one holding a double quote, "%", a line break or NUL) is refused.
Result<std::string> batchCommandLine(std::string_view scriptPath,
                                     const std::vector<std::string>& args);

// Answers whether a regular file (not a folder) exists at the path.
using FileExists = std::function<bool(const std::string& path)>;

// Looks a program up the way Windows finds commands: a name holding a separator or
// drive is tried as it stands; any other name in each folder of pathValue (";"
// separated; a quoted part may hold ";") in order. In each place the name is
// tried as it stands when it already has an extension, then with each extension
// of pathExtValue (";" separated, ".COM;.EXE;.BAT;.CMD" when empty) appended.
// The working folder is not searched.
std::optional<std::string> findOnSearchPath(std::string_view name, std::string_view pathValue,
                                            std::string_view pathExtValue,
                                            const FileExists& exists);

}  // namespace tovi
