#include "client/single_instance.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <sddl.h>

#include <string>
#include <vector>

#include "client/ids.h"
#include "platform/handles.h"

namespace tovi::client {

namespace {

// Local\ is one name space per Windows session; the user's SID in the name keeps
// apart two users of one session (a program started as another user).
constexpr wchar_t kMutexPrefix[] = L"Local\\ToviHub.Client.";
// A first Client may still be creating its window, or a closing one be ending.
constexpr DWORD kFindWindowMs = 10000;
constexpr DWORD kRetryMs = 100;
constexpr UINT kComeToFrontTimeoutMs = 5000;

std::wstring userSid() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
    const platform::unique_handle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    // Whole 8-byte words: the record holds a pointer.
    std::vector<unsigned long long> buffer(size / sizeof(unsigned long long) + 1);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(user->User.Sid, &text)) return {};
    const platform::unique_hlocal<wchar_t> owned(text);
    return owned.get();
}

// Held for the whole run; the system lets go of it when the process ends.
platform::unique_handle& instanceMutex() {
    static platform::unique_handle* mutex = new platform::unique_handle;
    return *mutex;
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
    const std::wstring name = kMutexPrefix + userSid();
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    const DWORD created = GetLastError();
    // Without the mutex nothing can tell a second start: the Client starts.
    if (!mutex) return true;
    instanceMutex().reset(mutex);
    if (created != ERROR_ALREADY_EXISTS) return true;
    const ULONGLONG deadline = GetTickCount64() + kFindWindowMs;
    while (GetTickCount64() < deadline) {
        if (HWND running = FindWindowW(kMainWindowClass, nullptr)) {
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
