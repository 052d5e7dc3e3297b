#pragma once
// Whole-file operations on UTF-8 paths.
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace tovi::platform {

// True when the error says the file or one of its folders does not exist.
bool isNotFound(const Error& error);

// Reads the whole file.
Result<std::string> readFile(std::string_view path);
// Creates or truncates the file, writes content and flushes it to disk (the file is
// not read-only).
Status writeFile(std::string_view path, std::string_view content);
// Creates the folder and its missing parents.
Status createDirectories(std::string_view path);
// A status query (following links) succeeds: a file or a folder.
bool pathExists(std::string_view path);
// A directory entry that is no folder is there, whatever it points to: an App
// Execution Alias (a reparse point that cannot be opened, only started) counts.
bool fileEntryExists(std::string_view path);
// Moves the temporary file over the target in one step. A read-only target is
// refused (ERROR_ACCESS_DENIED) and left as it is. When the one step fails (the
// target is held open) the target is moved aside, the temporary file moved in and
// the old content deleted; should any of these steps fail, the old content is put
// back and that step's error returned, so the target is never left missing and no
// copy of the old content stays beside it. The temporary file stays after a
// failure. Brief sharing errors are retried.
Status replaceFile(std::string_view temporaryPath, std::string_view targetPath);
// Writes content to path + temporarySuffix (flushed to disk) and replaces path by
// it, so that no reader ever sees a half-written file and a failed write leaves
// the old one whole.
Status writeFileReplacing(std::string_view path, std::string_view content,
                          std::string_view temporarySuffix);
Status deleteFile(std::string_view path);
// The absolute form of path (GetFullPathNameW); path itself when that fails.
std::string fullPath(std::string_view path);

}  // namespace tovi::platform
