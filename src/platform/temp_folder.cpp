#include "platform/temp_folder.h"

#include <windows.h>

#include "platform/string_buffer.h"
#include "platform/utf16.h"

namespace tovi::platform {

std::string temporaryFolder() {
    Result<std::wstring> folder = readGrowingText([](wchar_t* buffer, std::size_t capacity) -> Result<std::size_t> {
        const DWORD n = GetTempPathW(capacityOf(capacity), buffer);
        if (n == 0) return lastError();
        return n;  // when too small: the size needed, terminator included
    });
    if (!folder) return {};
    std::wstring& path = *folder;
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return utf8(path);
}

}  // namespace tovi::platform
