#include "platform/registry_value.h"

#include "platform/utf16.h"

namespace tovi::platform {

std::optional<std::uint32_t> readDwordValue(HKEY root, std::string_view subKey,
                                            std::string_view name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = RegGetValueW(root, utf16(subKey).c_str(), utf16(name).c_str(),
                                        RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return value;
}

}  // namespace tovi::platform
