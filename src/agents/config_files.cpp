#include "agents/config_files.h"

#include "agents/file_lock.h"
#include "core/config/config_text.h"
#include "platform/files.h"
#include "platform/secret.h"

namespace tovi::agents {

namespace {

Result<std::string> readOldText(std::string_view path) {
    auto content = platform::readFile(path);
    if (content) return content;
    if (platform::isNotFound(content.error())) return std::string();
    return content.error();
}

Status writeReplacing(std::string_view path, std::string_view content) {
    const std::string_view folder = folderOf(path);
    if (!folder.empty()) {
        if (Status s = platform::createDirectories(folder); !s) return s;
    }
    return platform::writeFileReplacing(path, content, kTemporarySuffix);
}

}  // namespace

Status rewriteFile(std::string_view path, const TextComposer& compose) {
    // Two rewrites of one file would otherwise share the temporary file and each
    // could drop the other's values.
    FileLock lock(platform::fullPath(path));
    auto old = readOldText(path);
    if (!old) return old.status();
    auto text = compose(*old);
    platform::wipe(*old);
    if (!text) return refusalOf(path, text.error());
    // The text carries the key in clear.
    const Status written = writeReplacing(path, *text);
    platform::wipe(*text);
    return written;
}

Error refusalOf(std::string_view path, const Error& refusal) {
    const std::string name(fileNameOf(path));
    if (isFileKept(refusal)) return Error{name + " не изменён: " + refusal.text};
    return Error{"не удалось прочитать " + name};
}

Status replaceWholeFile(std::string_view path, std::string_view content) {
    FileLock lock(platform::fullPath(path));
    return writeReplacing(path, content);
}

}  // namespace tovi::agents
