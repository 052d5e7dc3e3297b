// A library planted beside a program under a system library's name, as a hostile
// page could leave one in the downloads folder. When a process loads it, it leaves
// "<its own path>.loaded" beside itself and ends the process at once: it exports
// none of the functions the real library has, and a process calling into it
// would crash into the debugger instead of failing plainly.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH * 2 - 8);
    if (n > 0 && n < MAX_PATH * 2 - 8) {
        lstrcatW(path, L".loaded");
        HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    }
    TerminateProcess(GetCurrentProcess(), 99);
    return FALSE;
}
