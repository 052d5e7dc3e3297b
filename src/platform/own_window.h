#pragma once
// Telling a window of one of our own programs from any window that merely carries
// its class name: any program on the desktop can register a class of that name.
#include <windows.h>

#include <string>
#include <string_view>

namespace tovi::platform {

// The SID, as text ("S-1-5-21-…"), of the user the process runs as; empty when its
// token cannot be read.
std::wstring processUserSid(HANDLE process);

// True when the window's process runs as the same user as this process, from an
// executable whose file name is executableName (compared without letter case). A
// process that cannot be asked (another user's, one that has ended) is no match.
bool isOwnProgramWindow(HWND window, std::wstring_view executableName);

// The first top-level window of the class, in the order FindWindowEx walks them,
// that isOwnProgramWindow accepts; null when there is none.
HWND findOwnProgramWindow(std::wstring_view windowClass, std::wstring_view executableName);

}  // namespace tovi::platform
