#include "installer/running_client.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "installer/product.h"
#include "platform/handles.h"
#include "platform/own_window.h"
#include "platform/utf16.h"

namespace tovi::installer {
namespace {

constexpr DWORD kPollMs = 100;

}  // namespace

Status closeRunningClient() {
    const std::wstring executable = platform::utf16(kClientFile);
    const ULONGLONG deadline = GetTickCount64() + kClientCloseWaitMs;
    const auto remaining = [&] {
        const ULONGLONG now = GetTickCount64();
        return now >= deadline ? DWORD{0} : static_cast<DWORD>(deadline - now);
    };
    HWND asked = nullptr;
    platform::unique_handle process;
    // Only a Client of this user: another program's window of the same class is no
    // Client and is neither asked to close nor waited for.
    while (HWND window = platform::findOwnProgramWindow(kClientWindowClass, executable)) {
        if (window != asked) {
            DWORD id = 0;
            GetWindowThreadProcessId(window, &id);
            process.reset(OpenProcess(SYNCHRONIZE, FALSE, id));
            // Posted, never sent: a Client busy on its window thread must not hold
            // the setup up beyond its wait.
            PostMessageW(window, WM_CLOSE, 0, 0);
            asked = window;
        }
        const DWORD left = remaining();
        if (left == 0) return Error{std::string(kClientDidNotClose), ERROR_BUSY};
        if (process) {
            if (WaitForSingleObject(process.get(), std::min(left, kPollMs)) == WAIT_OBJECT_0)
                process.reset();
        } else {
            Sleep(std::min(left, kPollMs));
        }
    }
    // The window goes first; the process, which holds the executable open, a moment later.
    if (process) WaitForSingleObject(process.get(), remaining());
    return {};
}

}  // namespace tovi::installer
