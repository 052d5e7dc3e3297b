/*
 * Starts processes through CreateProcessW in two ways: hidden children whose standard handles sit
 * on the null device, and the installed Client shown normally. startHiddenProcess finds the
 * program on the search path, puts that full path first in the arguments and returns the owned
 * process handle. hiddenCommand waits on that handle and turns a non-zero exit code into an error,
 * while startHidden lets the handle close at once without ending the child.
 */
#include "installer/hidden_command.h"

#include <windows.h>

#include "core/programs/command_line.h"
#include "core/programs/command_output.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::installer {
namespace {

// The handle is made inheritable (the TRUE in SECURITY_ATTRIBUTES) so the child can receive it as
// a standard handle; a failed open is caught by the check after both opens.
platform::unique_handle openNull(DWORD access) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return platform::unique_handle(CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               &sa, OPEN_EXISTING, 0, nullptr));
}

// The installer is single-threaded and opens no other inheritable handle, so the
// two null-device handles are all a child can inherit.
Result<platform::unique_handle> startHiddenProcess(std::string_view program,
                                                   const std::vector<std::string>& args) {
    Result<std::string> found = platform::findProgram(program);
    if (!found) return found.error();
    // The resolved path becomes the child's first argument, and it is also passed as the
    // application name, so CreateProcessW does not search again.
    std::vector<std::string> argv = args;
    argv.insert(argv.begin(), *found);
    std::wstring line = platform::utf16(windowsCommandLine(argv));
    const std::wstring application = platform::utf16(*found);

    platform::unique_handle input = openNull(GENERIC_READ);
    platform::unique_handle output = openNull(GENERIC_WRITE);
    if (!input || !output) return platform::lastError();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    si.wShowWindow = SW_HIDE;
    si.hStdInput = input.get();
    si.hStdOutput = output.get();
    // Standard error shares the output handle, so both streams go to the null device.
    si.hStdError = output.get();
    PROCESS_INFORMATION pi{};
    // A console program gets a console that has no window at all, so nothing can
    // flash on the screen; a window program is asked to start hidden.
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &si, &pi))
        return platform::lastError();
    // Only the process handle is kept; the thread handle would otherwise leak.
    CloseHandle(pi.hThread);
    return platform::unique_handle(pi.hProcess);
}

}  // namespace

Status hiddenCommand(std::string_view program, const std::vector<std::string>& args) {
    Result<platform::unique_handle> process = startHiddenProcess(program, args);
    if (!process) return process.error();
    if (WaitForSingleObject(process->get(), INFINITE) != WAIT_OBJECT_0) return platform::lastError();
    DWORD code = 0;
    if (!GetExitCodeProcess(process->get(), &code)) return platform::lastError();
    // For example, exit code 1 becomes Error{exitStatusText(1), 1}, so the caller keeps the raw
    // code.
    if (code != 0) return Error{exitStatusText(code), code};
    return {};
}

Status startHidden(std::string_view program, const std::vector<std::string>& args) {
    return startHiddenProcess(program, args).status();
}

// Handles are not inherited here (FALSE), and the command line is just the quoted path, so the
// Client sees its own path as its only argument; both handles are closed at once.
Status startProgram(const std::string& path) {
    const std::wstring application = platform::utf16(path);
    std::wstring line = platform::utf16(quoteWindowsArgument(path));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &si, &pi))
        return platform::lastError();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return {};
}

}  // namespace tovi::installer
