#pragma once
// Reading one DWORD value from the registry.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovi::platform {

// The value under root\subKey (this 64-bit program sees the 64-bit view); nothing when the key or
// the value is missing or the value is not a REG_DWORD.
std::optional<std::uint32_t> readDwordValue(HKEY root, std::string_view subKey,
                                            std::string_view name);

}  // namespace tovi::platform
