#include "agents/config_files.h"

#include "agents/file_lock.h"
#include "agents/json_merge.h"
#include "platform/files.h"

namespace tovi::agents {

namespace {

Result<std::string> readOldText(std::string_view path) {
    auto content = platform::readFile(path);
    if (content) return content;
    if (platform::isNotFound(content.error())) return std::string();
    return content.error();
}

Status createFolderOf(std::string_view path) {
    const std::string_view folder = folderOf(path);
    return folder.empty() ? Status() : platform::createDirectories(folder);
}

}  // namespace

Status rewriteInPlace(std::string_view path, const TextComposer& compose) {
    FileLock lock(platform::fullPath(path));
    auto old = readOldText(path);
    if (!old) return old.status();
    auto text = compose(*old);
    if (!text) return Error{"не удалось прочитать " + std::string(fileNameOf(path))};
    if (Status s = createFolderOf(path); !s) return s;
    return platform::writeFile(path, *text);
}

Status rewriteJson(std::string_view path, const JsonComposer& compose) {
    // Two rewrites of one file would otherwise share the temporary file and each
    // could drop the other's values.
    FileLock lock(platform::fullPath(path));
    auto old = readOldText(path);
    if (!old) return old.status();
    auto text = compose(*old);
    if (!text) return Error{"не удалось прочитать " + std::string(fileNameOf(path))};
    if (Status s = createFolderOf(path); !s) return s;
    const std::string temporary = std::string(path) + std::string(kTemporarySuffix);
    if (Status s = platform::writeFile(temporary, *text); !s) return s;
    return platform::replaceFile(temporary, path);
}

}  // namespace tovi::agents
