#include "platform/named_resource.h"

#include <windows.h>

#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::platform {

Result<std::string_view> namedResource(std::string_view name) {
    HRSRC found = FindResourceW(nullptr, utf16(name).c_str(), RT_RCDATA);
    if (!found) return lastError();
    // A loaded resource belongs to the module image: nothing to free.
    HGLOBAL loaded = LoadResource(nullptr, found);
    const DWORD size = SizeofResource(nullptr, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return lastError();
    return std::string_view(static_cast<const char*>(bytes), size);
}

}  // namespace tovi::platform
