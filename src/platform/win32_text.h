#pragma once
// Texts that Win32 copies into a caller's buffer, read whole through one growing
// buffer (string_buffer.h).
#include <windows.h>

#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi::platform {

// The full path of a loaded module's file; nullptr: this program's executable.
Result<std::string> moduleFileName(HMODULE module);

// A window's or control's text (GetWindowTextW); empty when it has none.
std::string windowText(HWND window);

// A REG_SZ or REG_EXPAND_SZ value under root\subKey, as stored (not expanded).
struct RegistryText {
    std::string text;
    bool expandable = false;  // REG_EXPAND_SZ: %NAME% references are meant to be expanded
};
Result<RegistryText> registryText(HKEY root, std::string_view subKey, std::string_view valueName);

// %NAME% references replaced by this process's variables (ExpandEnvironmentStringsW);
// an unknown one stays as it is.
std::string expandEnvironmentText(std::string_view text);

}  // namespace tovi::platform
