#include "platform/registry_list.h"

#include "platform/handles.h"
#include "platform/string_buffer.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::platform {

Result<std::vector<std::string>> registryList(HKEY root, std::string_view subKey,
                                              std::string_view valueName) {
    const std::wstring key = utf16(subKey);
    const std::wstring name = utf16(valueName);
    bool missing = false;
    Result<std::wstring> value =
        readGrowingText([&](wchar_t* buffer, std::size_t capacity) -> Result<std::size_t> {
            DWORD bytes = capacityOf(capacity * sizeof(wchar_t));
            const LSTATUS s = RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_MULTI_SZ,
                                           nullptr, buffer, &bytes);
            if (s == ERROR_FILE_NOT_FOUND) {
                missing = true;
                return 0;
            }
            // bytes counts the list's closing terminator too; the texts' own stay.
            if (s == ERROR_SUCCESS) return bytes / sizeof(wchar_t) - (bytes > 0 ? 1 : 0);
            if (s == ERROR_MORE_DATA) return bytes / sizeof(wchar_t);
            return systemError(static_cast<std::uint32_t>(s));
        });
    if (!value) return value.error();
    std::vector<std::string> texts;
    if (missing) return texts;
    size_t start = 0;
    while (start < value->size()) {
        size_t end = value->find(L'\0', start);
        if (end == std::wstring::npos) end = value->size();
        if (end > start)
            texts.push_back(utf8(std::wstring_view(*value).substr(start, end - start)));
        start = end + 1;
    }
    return texts;
}

Status setRegistryList(HKEY root, std::string_view subKey, std::string_view valueName,
                       const std::vector<std::string>& texts) {
    std::wstring data;
    for (const std::string& text : texts) {
        if (text.empty()) continue;
        data += utf16(text);
        data.push_back(L'\0');
    }
    data.push_back(L'\0');
    HKEY opened = nullptr;
    LSTATUS s = RegCreateKeyExW(root, utf16(subKey).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                &opened, nullptr);
    if (s != ERROR_SUCCESS) return systemError(static_cast<std::uint32_t>(s));
    const unique_hkey key(opened);
    s = RegSetValueExW(key.get(), utf16(valueName).c_str(), 0, REG_MULTI_SZ,
                       reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    if (s != ERROR_SUCCESS) return systemError(static_cast<std::uint32_t>(s));
    return {};
}

}  // namespace tovi::platform
