#include "platform/shell_folder.h"

#include <windows.h>

#include "platform/library_search.h"
#include "platform/utf16.h"

namespace tovi::platform {
namespace {

using GetFolderPathFunction = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
// SHGFP_TYPE_CURRENT: where the folder is now, not its default.
constexpr DWORD kCurrentFolder = 0;

}  // namespace

std::string userShellFolder(int csidl) {
    // Kept loaded: the shell does not like being unloaded under its callers.
    static const HMODULE shell = loadSystemLibrary("shell32.dll");
    if (!shell) return {};
    const auto getFolderPath = reinterpret_cast<GetFolderPathFunction>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathW")));
    if (!getFolderPath) return {};
    wchar_t path[MAX_PATH] = {};
    if (FAILED(getFolderPath(nullptr, csidl, nullptr, kCurrentFolder, path))) return {};
    return utf8(path);
}

}  // namespace tovi::platform
