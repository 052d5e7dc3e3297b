/*
 * Decides whether a window belongs to one of this user's own programs by asking the window's
 * process for its executable path and its user SID. isOwnProgramWindow first compares the
 * executable's file name, then the SIDs of both processes as returned by processUserSid.
 * findOwnProgramWindow walks the top-level windows of one class until that test accepts one.
 */
#include "platform/own_window.h"

// After windows.h, which it builds on.
#include <sddl.h>

#include <vector>

#include "platform/handles.h"

namespace tovi::platform {

std::wstring processUserSid(HANDLE process) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return {};
    const unique_handle token(raw);
    DWORD size = 0;
    // This first call only asks for the needed size and is expected to fail; a size of zero means
    // even that failed.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    // Whole 8-byte words: the record holds a pointer.
    std::vector<unsigned long long> buffer(size / sizeof(unsigned long long) + 1);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(user->User.Sid, &text)) return {};
    const unique_hlocal<wchar_t> owned(text);
    return owned.get();
}

bool isOwnProgramWindow(HWND window, std::wstring_view executableName) {
    DWORD id = 0;
    if (!GetWindowThreadProcessId(window, &id) || id == 0) return false;
    const unique_handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) return false;
    // 32768 characters holds the longest path the system allows; length goes in as the buffer size
    // and comes back as the number of characters written.
    std::wstring image(32768, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, image.data(), &length)) return false;
    image.resize(length);
    const size_t slash = image.find_last_of(L"\\/");
    const std::wstring_view name = slash == std::wstring::npos
                                       ? std::wstring_view(image)
                                       : std::wstring_view(image).substr(slash + 1);
    if (CompareStringOrdinal(name.data(), static_cast<int>(name.size()), executableName.data(),
                             static_cast<int>(executableName.size()), TRUE) != CSTR_EQUAL)
        return false;
    const std::wstring theirs = processUserSid(process.get());
    // An unreadable token gives an empty SID, and two empty SIDs would compare equal, hence the
    // check that the other process's SID was read.
    return !theirs.empty() && theirs == processUserSid(GetCurrentProcess());
}

HWND findOwnProgramWindow(std::wstring_view windowClass, std::wstring_view executableName) {
    const std::wstring className(windowClass);
    for (HWND window = FindWindowExW(nullptr, nullptr, className.c_str(), nullptr); window;
         window = FindWindowExW(nullptr, window, className.c_str(), nullptr)) {
        if (isOwnProgramWindow(window, executableName)) return window;
    }
    return nullptr;
}

}  // namespace tovi::platform
