#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <optional>
#include <vector>

#include "core/base/text.h"
#include "core/programs/command_line.h"
#include "core/programs/command_output.h"
#include "platform/command_watch.h"
#include "platform/environment.h"
#include "platform/handles.h"
#include "platform/search_path.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::platform {
namespace {

const char kTimedOut[] = "операция превысила время ожидания";

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(utf16(path).c_str()); }

bool isFile(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFolderPath(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string systemFolder() {
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return utf8(std::wstring_view(folder, n));
}

std::string systemCmdPath() {
    const std::string folder = systemFolder();
    return folder.empty() ? "cmd.exe" : folder + "\\cmd.exe";
}

unique_handle openNullDevice(bool forWriting) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return unique_handle(CreateFileW(L"NUL", forWriting ? GENERIC_WRITE : GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0,
                                     nullptr));
}

// An anonymous pipe cannot be read with a time limit, so the output travels through
// a one-instance named pipe whose reading end is overlapped.
struct OutputPipe {
    unique_handle read;
    unique_handle write;  // inheritable, synchronous: the child's standard output
};

Result<OutputPipe> makeOutputPipe() {
    static std::atomic<unsigned long> counter{0};
    const std::wstring name = L"\\\\.\\pipe\\tovi.hub-output-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++counter) + L"-" + std::to_wstring(GetTickCount64());
    OutputPipe pipe;
    pipe.read.reset(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 65536, 0,
        nullptr));
    if (!pipe.read) return lastError();
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    pipe.write.reset(
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, &sa, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!pipe.write) return lastError();
    return pipe;
}

// A job for the command's whole process tree, so that a deadline can end all of it
// at once. A command that ends with the Client gets a job that kills its tree when
// its last handle closes: when runCommand returns, and when the Client exits while
// the command runs (a deadline kept by a thread of the Client ends with it). The
// handle is not inheritable, so no child keeps the job open. Without the limit
// (when the system refuses it too) only the deadline kills the tree.
unique_handle makeTreeJob(bool endsWithClient) {
    unique_handle job(CreateJobObjectW(nullptr, nullptr));
    if (job && endsWithClient) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        (void)SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                      sizeof limits);
    }
    return job;
}

// This process's environment block with PATH set to path, entries kept in the
// case-insensitive order of their names that Windows expects of a block.
std::wstring environmentWithPath(const std::string& path) {
    const std::wstring entry = L"PATH=" + utf16(path);
    std::wstring block;
    bool placed = false;
    const unique_environment_strings strings(GetEnvironmentStringsW());
    for (const wchar_t* e = strings.get(); e && *e; e += std::wcslen(e) + 1) {
        const std::wstring_view current(e);
        // Entries of hidden drive folders ("=C:=...") have no name before their "=".
        const size_t equals = current.find(L'=', 1);
        const std::wstring name(current.substr(0, equals));
        const int order = CompareStringOrdinal(name.c_str(), -1, L"PATH", -1, TRUE);
        if (order == CSTR_EQUAL) continue;
        if (!placed && order == CSTR_GREATER_THAN) {
            block.append(entry).push_back(L'\0');
            placed = true;
        }
        block.append(current).push_back(L'\0');
    }
    if (!placed) block.append(entry).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

struct StartedProcess {
    unique_handle process;
    unique_handle thread;
    bool inJob = false;  // in the job it was given
};

// The standard handles a command is given.
struct StandardHandles {
    HANDLE in;
    HANDLE out;
    HANDLE err;
};

// Older headers lack the attribute that creates a process inside a job.
#ifndef PROC_THREAD_ATTRIBUTE_JOB_LIST
#define PROC_THREAD_ATTRIBUTE_JOB_LIST ProcThreadAttributeValue(13, FALSE, TRUE, FALSE)
#endif

// The attribute list of a child: exactly the given handles inherited, and the job it
// is created in, where the system can do that (Windows 10 and later).
class ChildAttributes {
  public:
    ChildAttributes(const StandardHandles& handles, HANDLE job) : job_(job) {
        for (HANDLE h : {handles.in, handles.out, handles.err}) {
            if (std::find(handles_, handles_ + count_, h) == handles_ + count_)
                handles_[count_++] = h;
        }
    }
    ChildAttributes(const ChildAttributes&) = delete;
    ChildAttributes& operator=(const ChildAttributes&) = delete;
    ~ChildAttributes() {
        if (ready_) DeleteProcThreadAttributeList(list());
    }

    Result<LPPROC_THREAD_ATTRIBUTE_LIST> build() {
        const DWORD count = job_ ? 2 : 1;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, count, 0, &size);
        storage_.resize(size);
        if (!InitializeProcThreadAttributeList(list(), count, 0, &size)) return lastError();
        ready_ = true;
        if (!UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_,
                                       count_ * sizeof(HANDLE), nullptr, nullptr))
            return lastError();
        // Older systems refuse the attribute: the caller then moves the process into
        // the job before it runs.
        inJob_ = job_ && UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &job_,
                                                   sizeof job_, nullptr, nullptr);
        return list();
    }
    bool createsInJob() const { return inJob_; }

  private:
    LPPROC_THREAD_ATTRIBUTE_LIST list() {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    }
    HANDLE handles_[3];
    size_t count_ = 0;
    HANDLE job_;
    std::vector<unsigned char> storage_;
    bool ready_ = false;
    bool inJob_ = false;
};

void applyWindow(CommandWindow window, DWORD& flags, STARTUPINFOW& si) {
    switch (window) {
        case CommandWindow::hidden:
            // A console program gets a console of its own that has no window at all,
            // so nothing can ever show it (a new console merely started hidden costs
            // a second process under Wine); a window program is asked to show its
            // first window hidden.
            flags |= CREATE_NO_WINDOW;
            si.dwFlags |= STARTF_USESHOWWINDOW;
            si.wShowWindow = SW_HIDE;
            break;
        case CommandWindow::ownConsole:
            // Shown as the system shows a new console; Windows 11 hands it to the
            // user's default terminal.
            flags |= CREATE_NEW_CONSOLE;
            break;
        case CommandWindow::shown:
            break;
    }
}

// Creates the process. Given standard handles, it inherits exactly those and no
// other handle of the Client (a command started by another thread at the same
// moment must not inherit this one's pipe); without, it inherits no handle at all
// and uses its console's own.
// Given a job, the process starts inside it. Where the system can (Windows 10 and
// later), it is created there, so the Client ending at any moment leaves no process
// outside its job; a process created suspended and moved afterwards would stay
// suspended for ever when the Client is ended in between. Elsewhere it is created
// suspended, moved into the job and then resumed.
Result<StartedProcess> createProcess(const PreparedCommand& command,
                                     const std::optional<StandardHandles>& handles,
                                     HANDLE job = nullptr) {
    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    std::optional<ChildAttributes> inherited;
    bool createdInJob = false;
    if (handles) {
        Result<LPPROC_THREAD_ATTRIBUTE_LIST> attributes = inherited.emplace(*handles, job).build();
        if (!attributes) return attributes.error();
        si.lpAttributeList = *attributes;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
        si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        si.StartupInfo.hStdInput = handles->in;
        si.StartupInfo.hStdOutput = handles->out;
        si.StartupInfo.hStdError = handles->err;
        createdInJob = inherited->createsInJob();
    }
    const bool moveIntoJob = job && !createdInJob;
    if (moveIntoJob) flags |= CREATE_SUSPENDED;
    applyWindow(command.window, flags, si.StartupInfo);
    const std::wstring application = utf16(command.program);
    std::wstring line = utf16(command.commandLine);
    const std::wstring folder = utf16(command.workingFolder);
    std::wstring environment;
    if (command.searchPath) environment = environmentWithPath(*command.searchPath);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, handles.has_value(),
                        flags, environment.empty() ? nullptr : environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &si.StartupInfo, &pi))
        return lastError();
    StartedProcess started{unique_handle(pi.hProcess), unique_handle(pi.hThread), createdInJob};
    if (moveIntoJob) {
        started.inJob = AssignProcessToJobObject(job, started.process.get()) != FALSE;
        ResumeThread(started.thread.get());
    }
    return started;
}

// The three standard handles of a command that runs with collected output.
struct ChildHandles {
    OutputPipe output;
    unique_handle input;    // the null device
    unique_handle discard;  // the null device, for standard error when it is not kept
    HANDLE errorTarget() const { return discard ? discard.get() : output.write.get(); }
    void closeChildEnds() {
        output.write.reset();
        input.reset();
        discard.reset();
    }
};

Result<ChildHandles> openChildHandles(OutputMode mode) {
    Result<OutputPipe> pipe = makeOutputPipe();
    if (!pipe) return pipe.error();
    ChildHandles handles{std::move(*pipe), openNullDevice(false), {}};
    if (mode == OutputMode::StandardOutput) {
        handles.discard = openNullDevice(true);
        if (!handles.discard) return lastError();
    }
    if (!handles.input) return lastError();
    return handles;
}

// Success for exit code 0; the deadline's text when the tree was killed or the
// process outlived the wait; else "exit status N".
Status exitStatusOf(HANDLE process, const CommandWatch& watch) {
    if (watch.timedOut()) return Error{kTimedOut};
    if (!watch.exited() && WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return Error{kTimedOut};
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code)) return lastError();
    if (code != 0) return Error{exitStatusText(code), code};
    return {};
}

}  // namespace

Status excludeWorkingFolderFromCommandSearch() {
    return setEnv(kNoCurrentFolderSearchVariable, "1");
}

std::string commandWorkingFolder() {
    const std::string profile = getEnv("USERPROFILE");
    if (!profile.empty() && isFolderPath(profile)) return profile;
    return systemFolder();
}

namespace {

Result<std::string> findProgramOn(std::string_view name, const std::string& searchPath) {
    auto found = findOnSearchPath(name, searchPath, getEnv("PATHEXT"), isFile);
    if (!found) return Error{"команда " + trimSpace(name) + " не найдена"};
    return *found;
}

}  // namespace

Result<std::string> findProgram(std::string_view name) { return findProgramOn(name, currentSearchPath()); }

namespace {

// The program argv names, found on the search path given.
Result<std::string> programOf(const std::vector<std::string>& argv, const std::string& searchPath) {
    if (argv.empty() || trimSpace(argv.front()).empty()) return Error{"команда не задана"};
    return findProgramOn(argv.front(), searchPath);
}

}  // namespace

Result<PreparedCommand> commandContext(const CommandContext& context,
                                       const std::vector<std::string>& argv) {
    std::string searchPath = currentSearchPath();
    Result<std::string> found = programOf(argv, searchPath);
    if (!found) return found.error();
    const std::vector<std::string> rest(argv.begin() + 1, argv.end());
    PreparedCommand command;
    command.searchPath = std::move(searchPath);
    if (isBatchFile(*found)) {
        // Taken from the system folder, never from the search path.
        command.program = systemCmdPath();
        Result<std::string> line = batchCommandLine(*found, rest);
        if (!line) return line.error();
        command.commandLine = *line;
    } else {
        command.program = *found;
        std::vector<std::string> args = rest;
        args.insert(args.begin(), *found);
        command.commandLine = windowsCommandLine(args);
    }
    command.deadline = context.deadline();
    command.endsWithClient = context.endsWithClient();
    command.workingFolder = commandWorkingFolder();
    prepareCommand(command);
    return command;
}

void prepareCommand(PreparedCommand& command) {
    command.window = CommandWindow::hidden;
}

void showInOwnConsole(PreparedCommand& command) {
    command.window = CommandWindow::ownConsole;
}

Result<PreparedCommand> plainCommand(const std::vector<std::string>& argv) {
    std::string searchPath = currentSearchPath();
    Result<std::string> found = programOf(argv, searchPath);
    if (!found) return found.error();
    std::vector<std::string> args = argv;
    args.front() = *found;
    PreparedCommand command;
    command.searchPath = std::move(searchPath);
    command.program = *found;
    command.commandLine = windowsCommandLine(args);
    command.workingFolder = commandWorkingFolder();
    return command;
}

CommandRun runCommand(const PreparedCommand& command, OutputMode mode) {
    CommandRun run;
    Result<ChildHandles> handles = openChildHandles(mode);
    if (!handles) {
        run.status = handles.error();
        return run;
    }
    unique_handle job = makeTreeJob(command.endsWithClient);
    Result<StartedProcess> process = createProcess(
        command,
        StandardHandles{handles->input.get(), handles->output.write.get(), handles->errorTarget()},
        job.get());
    // Only the child holds the writing end now: its exit ends the pipe.
    handles->closeChildEnds();
    if (!process) {
        run.status = process.error();
        return run;
    }
    // Windows 7 cannot nest jobs: when the Client already runs inside one, the
    // command runs without a job of its own (in the Client's, which decides what
    // the Client's exit does to it), and a deadline kills only its process. The
    // job closed unused here holds no process, so its limit kills nothing.
    if (!process->inJob) job.reset();
    run.started = true;

    CommandWatch watch(handles->output.read.get(), process->process.get(), job.get(), command.deadline);
    const Status watched = watch.run();
    run.output = watch.takeOutput();
    run.timedOut = watch.timedOut();
    run.status = watched ? exitStatusOf(process->process.get(), watch) : watched;
    return run;
}

Status startDetached(const PreparedCommand& command) {
    if (command.window == CommandWindow::ownConsole) {
        Result<StartedProcess> process = createProcess(command, std::nullopt);
        if (!process) return process.error();
        return {};
    }
    unique_handle input = openNullDevice(false);
    unique_handle output = openNullDevice(true);
    if (!input || !output) return lastError();
    Result<StartedProcess> process =
        createProcess(command, StandardHandles{input.get(), output.get(), output.get()});
    if (!process) return process.error();
    return {};
}

}  // namespace tovi::platform
