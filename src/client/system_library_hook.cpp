// The lazily imported system libraries (delay_imports.cmake) come from the system
// folder only: the delay-load helper would otherwise call LoadLibrary with the bare
// name, which on a Windows 7 without its library-search update still looks in the
// Client's own folder first.
#include <windows.h>
// (after windows.h, which it needs)
#include <delayimp.h>

#include "platform/library_search.h"

namespace {

FARPROC WINAPI loadFromSystemFolder(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary || !info || !info->szDll) return nullptr;
    return reinterpret_cast<FARPROC>(tovi::platform::loadSystemLibrary(info->szDll));
}

}  // namespace

// Read by the delay-load helper before it loads a library itself.
extern "C" {
PfnDliHook __pfnDliNotifyHook2 = loadFromSystemFolder;
}
