#pragma once
// Where this process looks for the libraries it loads. A library with a system
// name beside the program (a downloads folder holds whatever a page sent) must
// never be loaded in place of the system's own.
#include <windows.h>

#include <string_view>

namespace tovi::platform {

// Restricts every later library load that names no folder to the system folder.
// Where the system cannot (Windows 7 without its library-search update) it at
// least drops the working folder from the search. Called first in both programs,
// before anything loads a library.
void restrictLibrarySearchToSystem();

// The system's own library of this name (say "shell32.dll"), loaded from the
// system folder only, with its dependencies; null when it cannot be loaded.
HMODULE loadSystemLibrary(std::string_view name);

}  // namespace tovi::platform
