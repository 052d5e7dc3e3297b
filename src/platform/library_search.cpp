#include "platform/library_search.h"

#include <string>

#include "platform/utf16.h"

namespace tovi::platform {
namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32; the headers declare it only for Windows 8 and later.
constexpr DWORD kSearchSystemFolder = 0x00000800;

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

// Present on Windows 8 and later, and on Windows 7 with its library-search update;
// where it is, LoadLibraryEx also understands the search flags.
SetDefaultDllDirectoriesFn setDefaultDllDirectories() {
    return reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
}

}  // namespace

void restrictLibrarySearchToSystem() {
    if (const auto setDefault = setDefaultDllDirectories();
        setDefault && setDefault(kSearchSystemFolder)) {
        return;
    }
    SetDllDirectoryW(L"");
}

HMODULE loadSystemLibrary(std::string_view name) {
    const std::wstring wideName = utf16(name);
    if (setDefaultDllDirectories()) {
        return LoadLibraryExW(wideName.c_str(), nullptr, kSearchSystemFolder);
    }
    // Without the search flags: a full path, and its dependencies looked up from
    // the system folder before the program's own.
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, n) + L"\\" + wideName;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace tovi::platform
