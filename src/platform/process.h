#pragma once
// Running the programs the Client relies on: looked up on the search path, a batch
// file through cmd.exe, a hidden window, no input, collected output and a deadline
// that ends the whole process tree; and starting an agent in a console of its own.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace tovi::platform {

using Clock = std::chrono::steady_clock;

// When a command must end: at a deadline, or never; and whether the Client's exit
// ends it too.
class CommandContext {
public:
    // A probe or a query: killed with its whole tree at the deadline, or when the
    // Client exits first. Nothing it started is left behind once it has run.
    static CommandContext withTimeout(std::chrono::milliseconds limit) {
        return CommandContext(Clock::now() + limit, true);
    }
    // An install or an update: killed at the deadline while the Client runs; when
    // the window is closed first, it runs on to its end instead of being cut off
    // half way through an npm or winget run.
    static CommandContext withTimeoutOutlivingClient(std::chrono::milliseconds limit) {
        return CommandContext(Clock::now() + limit, false);
    }
    // Never killed (a launched agent).
    static CommandContext withoutDeadline() { return CommandContext(std::nullopt, false); }
    const std::optional<Clock::time_point>& deadline() const { return deadline_; }
    bool endsWithClient() const { return endsWithClient_; }

private:
    CommandContext(std::optional<Clock::time_point> deadline, bool endsWithClient)
        : deadline_(deadline), endsWithClient_(endsWithClient) {}
    std::optional<Clock::time_point> deadline_;
    bool endsWithClient_;
};

// How a started program shows itself.
enum class CommandWindow {
    shown,       // as the program decides (Explorer opening an application)
    hidden,      // nothing shows; a console program gets a console without a window
    ownConsole,  // a console window of its own, shown, with its own input and output
};

// A command ready to start; nothing runs until runCommand or startDetached.
struct PreparedCommand {
    std::string program;      // full path of the executable started
    std::string commandLine;  // the line the program receives
    std::optional<Clock::time_point> deadline;
    bool endsWithClient = false;  // its tree is killed when the Client exits
    CommandWindow window = CommandWindow::shown;
    std::string workingFolder;  // commandWorkingFolder(); empty: the Client's own
    // The PATH the program gets (currentSearchPath() when it was looked up);
    // nothing: this process's own.
    std::optional<std::string> searchPath;
};

// The variable that tells Windows not to look for a bare program name in the current
// folder before the search path: CreateProcess's own search, cmd.exe (which npm's
// .cmd shims use to start a bare "node") and the search of every child, which
// inherits it, all honour it (NeedCurrentDirectoryForExePath).
inline constexpr char kNoCurrentFolderSearchVariable[] = "NoDefaultCurrentDirectoryInExePath";

// Sets that variable in this process. The Client calls it first thing at start: it
// is often started from the folder it was downloaded to, where a planted node.exe
// or git.exe must never run in place of the real one.
Status excludeWorkingFolderFromCommandSearch();

// The fixed folder every command prepared here runs in: the user's profile (the
// system folder when the profile is not set), never the folder the Client was
// started from.
std::string commandWorkingFolder();

// The program's full path on the search path as it is now (currentSearchPath(), so
// a folder an installer has just added counts) with this process's PATHEXT.
Result<std::string> findProgram(std::string_view name);

// Prepares argv (program first) under the context's deadline: the program is looked
// up on the search path as it is now, which is also the PATH the program gets; a ".cmd" or ".bat" file runs through cmd.exe /d /c with
// its full path; every other element is passed as one argument. Fails with
// "команда не задана" for an empty vector or a blank program, else with the lookup's
// error.
Result<PreparedCommand> commandContext(const CommandContext& context,
                                       const std::vector<std::string>& argv);
// Marks the command to start with its window hidden.
void prepareCommand(PreparedCommand& command);
// Marks the command to start in a new console window of its own, shown and with
// its own input, as an interactive terminal program needs (the user's default
// terminal takes it over where one is chosen). A batch file runs in it through
// cmd.exe as prepared.
void showInOwnConsole(PreparedCommand& command);

// A command started directly: looked up on the search path, run as it stands (no
// cmd.exe), its window shown normally, no deadline.
Result<PreparedCommand> plainCommand(const std::vector<std::string>& argv);

enum class OutputMode {
    Merged,          // standard output and standard error into one text
    StandardOutput,  // standard output only; standard error goes to the null device
};

struct CommandRun {
    bool started = false;
    bool timedOut = false;  // the deadline passed and the process tree was killed
    std::string output;     // valid UTF-8; a broken byte became U+FFFD
    // Success only for exit code 0. Otherwise "exit status N" (code = exit code),
    // the start error, or "операция превысила время ожидания" after a deadline.
    Status status;
};

// Starts the command with standard input on the null device, collects its output
// (the last MiB of it) and waits for it. The process and everything it starts run
// in one job: when the deadline passes the whole tree is killed, so no grandchild
// keeps the output open. A command that ends with the Client is also killed, tree
// and all, when the run returns or the Client exits while it runs; any other runs
// on to its end when the Client exits. Where the system refuses a job of our own
// (Windows 7 inside another job) a deadline kills only the process, and the
// Client's exit leaves it to the job the Client runs in.
CommandRun runCommand(const PreparedCommand& command, OutputMode mode);

// Starts the command without waiting, keeps no handle on it and puts it in no job:
// not stopped when the Client exits. In its own console it has that console's
// input and output; otherwise no input and output to the null device.
Status startDetached(const PreparedCommand& command);

}  // namespace tovi::platform
