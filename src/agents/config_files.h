#pragma once
// Rewriting one agent configuration file from its old text: read (a missing file
// reads as empty), compose the new text, create the folder, write.
#include <functional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/windows_path.h"

namespace tovi::agents {

using TextComposer = std::function<Result<std::string>(std::string_view oldText)>;
using JsonComposer = std::function<Result<std::string>(std::string_view oldText)>;

// TOML and YAML files are written straight into the file (created or truncated).
// A failed write can leave the file partly written; the backup taken before every
// connect holds the previous content. A refused old text gives "не удалось
// прочитать <file name>" and writes nothing.
Status rewriteInPlace(std::string_view path, const TextComposer& compose);

// JSON files go through a temporary file and a replace, so no reader sees half a
// file. A refused old text gives "не удалось прочитать <file name>" and writes nothing.
Status rewriteJson(std::string_view path, const JsonComposer& compose);


}  // namespace tovi::agents
