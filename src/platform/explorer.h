#pragma once
// Showing a file or a folder to the user in Explorer.
#include <string_view>

#include "core/base/error.h"

namespace tovi::platform {

// Opens the folder that holds the file in Explorer with the file selected
// (SHOpenFolderAndSelectItems given the file's own item). Initialises COM on the
// calling thread for the call.
Status showFileInExplorer(std::string_view file);
// Opens the folder itself in Explorer (the shell's "open" of a folder).
Status openFolderInExplorer(std::string_view folder);

}  // namespace tovi::platform
