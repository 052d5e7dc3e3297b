/*
 * Turns argument vectors into Windows command lines and finds programs on the search path, leaving
 * every file check to the caller's callback. Ordinary programs get windowsCommandLine. Batch files
 * get batchCommandLine, which wraps them in a cmd.exe call and refuses text cmd would alter.
 * findOnSearchPath tries each PATH folder through findWithExtensions.
 */
#include "core/programs/command_line.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/programs/search_path_list.h"

namespace tovi {
namespace {

// Appends arg inside double quotes, doubling the backslashes that end up in front of
// a quote (the closing one included) and escaping the quotes themselves.
void appendQuoted(std::string& out, std::string_view arg) {
    // Each run of backslashes is held back until the next character decides its form: doubled plus
    // one before a quote, unchanged before any other character, and doubled at the end, where the
    // closing quote follows. For example, a\"b becomes "a\\\"b".
    out += '"';
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
}

bool isCmdSpecial(char c) {
    switch (c) {
        case ' ': case '\t': case '&': case '|': case '(': case ')': case '<': case '>':
        case '^': case ',': case ';': case '=': case '!': case '\x0B': case '\x0C':
            return true;
        default:
            return false;
    }
}

// The last full stop counts only when no separator or colon follows it, so "v2.d\tool" has no
// extension.
bool hasExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot != std::string_view::npos && name.find_first_of("\\/:", dot) == std::string_view::npos;
}

// Extensions are appended even to a base that already has one, so "node.exe" is also tried as
// "node.exe.COM". The first file that exists wins.
std::optional<std::string> findWithExtensions(const std::string& base,
                                              const std::vector<std::string>& exts,
                                              const FileExists& exists) {
    if (hasExtension(base) && exists(base)) return base;
    for (const std::string& ext : exts) {
        std::string candidate = base + ext;
        if (exists(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

// Backslashes matter only before a quote, so plain text keeps them as they are. Empty text becomes
// "" so that it still counts as one word.
std::string quoteWindowsArgument(std::string_view arg) {
    const bool plain =
        !arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos;
    if (plain) return std::string(arg);
    std::string out;
    appendQuoted(out, arg);
    return out;
}

std::string windowsCommandLine(const std::vector<std::string>& args) {
    // Quoting never yields empty text, so a non-empty line means a blank separator is due.
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        line += quoteWindowsArgument(arg);
    }
    return line;
}

std::string withProgramWord(std::string_view commandLine, std::string_view program) {
    std::size_t end = 0;
    // An unclosed quote, or a line with no blank, makes the whole line the program. The rest keeps
    // its leading blank: "C:\a b\x.exe" -v with program D:\y.exe gives D:\y.exe -v.
    if (!commandLine.empty() && commandLine[0] == '"') {
        const std::size_t close = commandLine.find('"', 1);
        end = close == std::string_view::npos ? commandLine.size() : close + 1;
    } else {
        end = std::min(commandLine.find_first_of(" \t"), commandLine.size());
    }
    return quoteWindowsArgument(program) + std::string(commandLine.substr(end));
}

bool isBatchFile(std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find_first_of("\\/", dot) != std::string_view::npos)
        return false;
    const std::string ext = asciiLower(path.substr(dot));
    return ext == ".cmd" || ext == ".bat";
}

Result<std::string> batchCommandLine(std::string_view scriptPath,
                                     const std::vector<std::string>& args) {
    // cmd.exe expands %NAME% even inside quotes, and no escape for it works in both
    // Windows' cmd.exe and its reimplementations.
    const auto unsafe = [](std::string_view s) {
        // The explicit length of 5 puts the NUL character into the searched set; a plain literal
        // would end before it.
        return s.find_first_of(std::string_view("\"%\r\n\0", 5)) != std::string_view::npos;
    };
    if (unsafe(scriptPath)) return Error{"путь к команде нельзя передать cmd.exe"};
    // The first quote here, together with the one appended at the end, forms the outer pair that
    // /s strips. The second quote opens the quoted path.
    std::string line = "cmd.exe /d /e:ON /v:OFF /s /c \"\"";
    line += scriptPath;
    line += '"';
    for (const std::string& arg : args) {
        if (unsafe(arg)) return Error{"аргумент \"" + arg + "\" нельзя передать cmd.exe"};
        line += ' ';
        const bool quote = arg.empty() || std::any_of(arg.begin(), arg.end(), isCmdSpecial);
        if (!quote) {
            line += arg;
            continue;
        }
        // No quote inside, so the standard rule only doubles trailing backslashes:
        // the program behind the batch file reads the argument back unchanged.
        appendQuoted(line, arg);
    }
    line += '"';
    return line;
}

std::optional<std::string> findOnSearchPath(std::string_view name, std::string_view pathValue,
                                            std::string_view pathExtValue,
                                            const FileExists& exists) {
    // PATHEXT entries that lack a leading full stop gain one, and an empty list falls back to the
    // four defaults. Entries from searchListEntries are never empty, so front() and back() below
    // always have a character to read.
    const std::string trimmed = trimSpace(name);
    if (trimmed.empty()) return std::nullopt;
    std::vector<std::string> exts = searchListEntries(pathExtValue);
    if (exts.empty()) exts = {".COM", ".EXE", ".BAT", ".CMD"};
    for (std::string& ext : exts) {
        if (ext.front() != '.') ext.insert(ext.begin(), '.');
    }
    if (trimmed.find_first_of("\\/:") != std::string::npos)
        return findWithExtensions(trimmed, exts, exists);
    // PATH order decides. For "git" with C:\a;C:\b, every extension is tried in C:\a before any
    // name in C:\b.
    for (const std::string& dir : searchListEntries(pathValue)) {
        std::string base = dir;
        if (base.back() != '\\' && base.back() != '/') base += '\\';
        base += trimmed;
        if (auto found = findWithExtensions(base, exts, exists)) return found;
    }
    return std::nullopt;
}

}  // namespace tovi
