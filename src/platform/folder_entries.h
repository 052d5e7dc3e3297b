#pragma once
// The entries of one folder, as the shortcut search, the launch check and the
// backup search see them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/programs/desktop_search.h"

namespace tovi::platform {

// The files and folders directly in a folder, in no particular order, without "."
// and "..". Linked folders (junctions, symbolic links) are left out, so a walk
// never loops. Every entry is listed and the caller compares names itself: the
// folder's own name is never read as a pattern. A folder that does not exist
// gives the not-found error (see isNotFound).
Result<std::vector<FolderEntry>> listFolder(std::string_view folder);
// The same; nothing when the folder cannot be read.
std::optional<std::vector<FolderEntry>> listFolderEntries(std::string_view folder);
// The names of the files (not folders) directly in a folder.
Result<std::vector<std::string>> listFileNames(std::string_view folder);
// True when the path names an existing folder.
bool isFolder(std::string_view path);

}  // namespace tovi::platform
