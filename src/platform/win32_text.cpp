#include "platform/win32_text.h"

#include <climits>

#include "platform/string_buffer.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::platform {

Result<std::string> moduleFileName(HMODULE module) {
    Result<std::wstring> path =
        readGrowingText([&](wchar_t* buffer, std::size_t capacity) -> Result<std::size_t> {
            const DWORD n = GetModuleFileNameW(module, buffer, capacityOf(capacity));
            if (n == 0) return lastError();
            return n;  // a cut path fills the whole buffer
        });
    if (!path) return path.error();
    return utf8(*path);
}

std::string windowText(HWND window) {
    Result<std::wstring> text =
        readGrowingText([&](wchar_t* buffer, std::size_t capacity) -> Result<std::size_t> {
            const int n = GetWindowTextW(
                window, buffer, static_cast<int>(std::min<std::size_t>(capacity, INT_MAX)));
            const std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
            // A text that fills the buffer to its terminator may have been cut.
            return length + 1 >= capacity ? capacity : length;
        });
    return text ? utf8(*text) : std::string();
}

Result<RegistryText> registryText(HKEY root, std::string_view subKey, std::string_view valueName) {
    const std::wstring key = utf16(subKey);
    const std::wstring name = utf16(valueName);
    DWORD type = REG_NONE;
    Result<std::wstring> value =
        readGrowingText([&](wchar_t* buffer, std::size_t capacity) -> Result<std::size_t> {
            DWORD bytes = capacityOf(capacity * sizeof(wchar_t));
            const LSTATUS s = RegGetValueW(root, key.c_str(), name.c_str(),
                                           RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                                           &type, buffer, &bytes);
            // bytes counts the terminator, both when the value fitted and when it did not.
            if (s == ERROR_SUCCESS) return bytes / sizeof(wchar_t) - (bytes > 0 ? 1 : 0);
            if (s == ERROR_MORE_DATA) return bytes / sizeof(wchar_t);
            return systemError(static_cast<std::uint32_t>(s));
        });
    if (!value) return value.error();
    return RegistryText{utf8(*value), type == REG_EXPAND_SZ};
}

std::string expandEnvironmentText(std::string_view text) {
    const std::wstring wide = utf16(text);
    Result<std::wstring> expanded =
        readGrowingText([&](wchar_t* buffer, std::size_t capacity) -> Result<std::size_t> {
            const DWORD n = ExpandEnvironmentStringsW(wide.c_str(), buffer, capacityOf(capacity));
            if (n == 0) return lastError();
            // n counts the terminator, both when the text fitted and when it did not.
            return n <= capacity ? n - 1 : n;
        });
    return expanded ? utf8(*expanded) : std::string(text);
}

}  // namespace tovi::platform
