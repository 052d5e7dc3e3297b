#pragma once
// Rewriting one agent configuration file from its old text: read (a missing file
// reads as empty), compose the new text, create the folder, and replace the file
// through a temporary one beside it.
#include <functional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/programs/windows_path.h"

namespace tovi::agents {

// The temporary file beside the target: the target path with this appended.
inline constexpr std::string_view kTemporarySuffix = ".tovihub-tmp";

// The new text of a file from its old text, or a refusal of the old text.
using TextComposer = std::function<Result<std::string>(std::string_view oldText)>;

// Rewrites a JSON, TOML or YAML file. The write goes to the temporary file, is
// flushed to disk and then replaces the file, so a failed write (a full disk, a
// cut power, a file another program holds) leaves the old file whole and no
// reader sees half a file. A refused old text writes nothing and gives "<file name>
// не изменён: <reason>" for a file the composer keeps as it is (fileKept), else
// "не удалось прочитать <file name>"; a read-only file is refused with the platform's
// error and stays as it was.
Status rewriteFile(std::string_view path, const TextComposer& compose);

// What a refusal of the old text of path is reported as: "<file name> не изменён:
// <reason>" for a file its composer keeps as it is (fileKept), else "не удалось
// прочитать <file name>".
Error refusalOf(std::string_view path, const Error& refusal);

// The whole file replaced by content (a restore), its folder created when missing.
Status replaceWholeFile(std::string_view path, std::string_view content);

}  // namespace tovi::agents
