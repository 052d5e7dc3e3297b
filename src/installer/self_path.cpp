#include "installer/self_path.h"

#include <windows.h>

#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::installer {

Result<std::string> selfPath() {
    std::wstring buffer(MAX_PATH, L'\0');
    // A full buffer means the path may have been cut: ask again with more room.
    while (buffer.size() <= 32768 * 2) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return platform::lastError();
        if (n < buffer.size()) {
            buffer.resize(n);
            return platform::utf8(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
    return platform::systemError(ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace tovi::installer
