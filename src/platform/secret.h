#pragma once
// Wiping a secret held in clear (the key, a proxy password) before its memory is
// let go, so that no copy lingers in freed memory or a crash dump.
#include <string>

namespace tovi::platform {

// Overwrites the characters with zeros (SecureZeroMemory, which the compiler may
// not drop) and empties the string.
void wipe(std::string& secret);
void wipe(std::wstring& secret);

}  // namespace tovi::platform
