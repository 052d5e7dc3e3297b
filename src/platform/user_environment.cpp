#include "platform/user_environment.h"

#include <windows.h>

#include <string>

#include "platform/handles.h"
#include "platform/utf16.h"
#include "platform/win32_text.h"

namespace tovi::platform {

namespace {
Error windowsError(LSTATUS status) {
    return Error{"ошибка Windows " + std::to_string(status), static_cast<std::uint32_t>(status)};
}

// Explorer and other shells reread the user environment on this message; a hung
// window is skipped and the outcome does not matter.
void announceEnvironmentChange() {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 2000, &ignored);
}
}  // namespace

Status setUserEnv(std::string_view name, std::string_view value) {
    HKEY opened = nullptr;
    if (LSTATUS s = RegCreateKeyExW(HKEY_CURRENT_USER, L"Environment", 0, nullptr, 0, KEY_SET_VALUE,
                                    nullptr, &opened, nullptr);
        s != ERROR_SUCCESS)
        return windowsError(s);
    const unique_hkey key(opened);

    const std::wstring data = utf16(value);
    const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    if (LSTATUS s = RegSetValueExW(key.get(), utf16(name).c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(data.c_str()), bytes);
        s != ERROR_SUCCESS)
        return windowsError(s);

    announceEnvironmentChange();
    return {};
}

Status deleteUserEnv(std::string_view name) {
    HKEY opened = nullptr;
    if (LSTATUS s = RegOpenKeyExW(HKEY_CURRENT_USER, L"Environment", 0, KEY_SET_VALUE, &opened);
        s != ERROR_SUCCESS)
        return s == ERROR_FILE_NOT_FOUND ? Status{} : Status{windowsError(s)};
    const unique_hkey key(opened);
    if (LSTATUS s = RegDeleteValueW(key.get(), utf16(name).c_str()); s != ERROR_SUCCESS) {
        if (s == ERROR_FILE_NOT_FOUND) return {};
        return windowsError(s);
    }
    announceEnvironmentChange();
    return {};
}

std::optional<std::string> userEnv(std::string_view name) {
    Result<RegistryText> value = registryText(HKEY_CURRENT_USER, "Environment", name);
    if (!value) return std::nullopt;
    return value->expandable ? expandEnvironmentText(value->text) : value->text;
}

}  // namespace tovi::platform
