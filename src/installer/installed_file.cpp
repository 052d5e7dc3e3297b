#include "installer/installed_file.h"

#include <windows.h>

#include "core/programs/windows_path.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::installer {
namespace {

// A running program's image cannot be opened for writing; a rename, though, would
// succeed on Windows and slip the new file in under a running Client. Asking for
// write access first keeps "the Client runs" an error, as overwriting in place was.
Status checkWritable(const std::string& path) {
    platform::unique_handle file(CreateFileW(platform::utf16(path).c_str(), GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return {};
    Error error = platform::lastError();
    if (platform::isNotFound(error)) return {};
    return error;
}

}  // namespace

Status writeInstalledFile(std::string_view folder, std::string_view name, std::string_view content) {
    const std::string target = joinPath(folder, name);
    if (Status s = checkWritable(target); !s) return s;
    if (Status s = platform::writeFileReplacing(target, content, kTemporarySuffix); !s) {
        (void)platform::deleteFile(target + std::string(kTemporarySuffix));
        return s;
    }
    return {};
}

}  // namespace tovi::installer
