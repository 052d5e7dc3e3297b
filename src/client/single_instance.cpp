#include "client/single_instance.h"

#include <windows.h>

#include <string>

#include "client/ids.h"
#include "core/programs/windows_path.h"
#include "platform/handles.h"
#include "platform/own_window.h"
#include "platform/utf16.h"
#include "platform/win32_text.h"

namespace tovi::client {

namespace {

// Local\ is one name space per Windows session; the user's SID in the name keeps
// apart two users of one session (a program started as another user).
constexpr wchar_t kMutexPrefix[] = L"Local\\ToviHub.Client.";
// A first Client may still be creating its window, or a closing one be ending.
constexpr DWORD kFindWindowMs = 10000;
constexpr DWORD kRetryMs = 100;
constexpr UINT kComeToFrontTimeoutMs = 5000;

// Held for the whole run; the system lets go of it when the process ends.
platform::unique_handle& instanceMutex() {
    static platform::unique_handle* mutex = new platform::unique_handle;
    return *mutex;
}

std::wstring ownExecutableName() {
    const Result<std::string> self = platform::moduleFileName(nullptr);
    return platform::utf16(self ? fileNameOf(*self) : std::string_view("tovi.hub.exe"));
}

void bringToFront(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // This process was just started by the user and may hand the foreground on.
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, kComeToFrontMessage, 0, 0, SMTO_ABORTIFHUNG,
                            kComeToFrontTimeoutMs, &answer)) {
        return;
    }
    // A Client that does not answer in time is shown from here.
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
}

}  // namespace

bool becomeTheOnlyClient() {
    const std::wstring name = kMutexPrefix + platform::processUserSid(GetCurrentProcess());
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    const DWORD created = GetLastError();
    // Without the mutex nothing can tell a second start: the Client starts.
    if (!mutex) return true;
    instanceMutex().reset(mutex);
    if (created != ERROR_ALREADY_EXISTS) return true;
    // Only the window of a Client of this user, started from an executable of this
    // one's name, is brought to the front: any program can register the class.
    const std::wstring executable = ownExecutableName();
    const ULONGLONG deadline = GetTickCount64() + kFindWindowMs;
    while (GetTickCount64() < deadline) {
        if (HWND running = platform::findOwnProgramWindow(kMainWindowClass, executable)) {
            bringToFront(running);
            return false;
        }
        // The other Client ended meanwhile: this one takes its place.
        const DWORD waited = WaitForSingleObject(mutex, kRetryMs);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return true;
    }
    // A Client holds the place but shows no window (a message box of its start-up).
    return false;
}

}  // namespace tovi::client
