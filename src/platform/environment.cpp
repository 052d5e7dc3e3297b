#include "platform/environment.h"

#include <windows.h>

#include "platform/string_buffer.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::platform {

std::optional<std::string> lookupEnv(std::string_view name) {
    const std::wstring wname = utf16(name);
    Result<std::wstring> value = readGrowingText([&](wchar_t* buffer, std::size_t capacity) -> Result<std::size_t> {
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(wname.c_str(), buffer, capacityOf(capacity));
        // Zero is an empty value, or no variable at all.
        if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return lastError();
        return n;  // when too small: the size needed, terminator included
    });
    if (!value) return std::nullopt;
    return utf8(*value);
}

std::string getEnv(std::string_view name) { return lookupEnv(name).value_or(std::string()); }

Status setEnv(std::string_view name, std::string_view value) {
    if (!SetEnvironmentVariableW(utf16(name).c_str(), utf16(value).c_str())) return lastError();
    return {};
}

Status unsetEnv(std::string_view name) {
    if (!SetEnvironmentVariableW(utf16(name).c_str(), nullptr) &&
        GetLastError() != ERROR_ENVVAR_NOT_FOUND)
        return lastError();
    return {};
}

}  // namespace tovi::platform
