#include "installer/payload.h"

#include <windows.h>

#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::installer {

Result<std::string> readPayload(std::string_view name) {
    const std::wstring wide = platform::utf16(name);
    HRSRC found = FindResourceW(nullptr, wide.c_str(), RT_RCDATA);
    if (!found) {
        return Error{"в установщике нет файла " + std::string(name), GetLastError()};
    }
    // A loaded resource belongs to the module image: nothing to free.
    HGLOBAL loaded = LoadResource(nullptr, found);
    const DWORD size = SizeofResource(nullptr, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return platform::lastError();
    return std::string(static_cast<const char*>(bytes), size);
}

}  // namespace tovi::installer
