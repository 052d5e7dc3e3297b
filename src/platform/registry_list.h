#pragma once
// A list of texts kept in one REG_MULTI_SZ value.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace tovi::platform {

// The texts of the value under root\subKey, in order; an empty list when the key or
// the value does not exist. Empty texts inside the value are kept out.
Result<std::vector<std::string>> registryList(HKEY root, std::string_view subKey,
                                              std::string_view valueName);
// Writes the value as REG_MULTI_SZ, creating the key when needed; empty texts are
// left out (REG_MULTI_SZ cannot hold them).
Status setRegistryList(HKEY root, std::string_view subKey, std::string_view valueName,
                       const std::vector<std::string>& texts);

}  // namespace tovi::platform
