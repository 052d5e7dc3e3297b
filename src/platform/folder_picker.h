#pragma once
// The system's folder picker (the Common Item Dialog choosing folders).
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tovi::platform {

// Asks for a folder of the file system, starting in startFolder (when it exists),
// modal to owner. Nothing when the user cancels or the dialog cannot be shown.
// Initialises COM on the calling thread for the dialog's life.
std::optional<std::string> pickFolder(HWND owner, std::string_view title,
                                      std::string_view startFolder);

// The user's Documents folder; empty when the system does not say.
std::string documentsFolder();

}  // namespace tovi::platform
