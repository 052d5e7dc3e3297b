#pragma once
// Libraries planted beside a program under the names of system libraries, as a
// hostile page could leave them in the downloads folder. Each copy of the planted
// library leaves "<name>.loaded" beside itself when a process loads it.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tovi::testing_support {

// The libraries the programs load lazily, and those that the system libraries
// they use load in turn (WINEDEBUG=+loaddll lists them).
inline const std::vector<std::string> kPlantedLibraryNames = {
    "shcore.dll",  "shell32.dll",  "shlwapi.dll", "winhttp.dll", "crypt32.dll",  "bcrypt.dll",
    "uxtheme.dll", "comctl32.dll", "ole32.dll",   "combase.dll", "oleaut32.dll", "propsys.dll",
    "version.dll", "dwmapi.dll",   "imm32.dll",   "msimg32.dll", "jsproxy.dll",  "ws2_32.dll"};

// Puts a copy of the planted library (tests/standins/planted) into folder under
// every name above.
inline bool plantLibraries(const std::filesystem::path& plantedLibrary,
                           const std::filesystem::path& folder) {
    std::error_code ec;
    for (const std::string& name : kPlantedLibraryNames) {
        std::filesystem::copy_file(plantedLibrary, folder / name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    return true;
}

// The names of the planted libraries that some process has loaded.
inline std::vector<std::string> loadedPlantedLibraries(const std::filesystem::path& folder) {
    std::vector<std::string> loaded;
    for (const std::string& name : kPlantedLibraryNames) {
        if (std::filesystem::exists(folder / (name + ".loaded"))) loaded.push_back(name);
    }
    return loaded;
}

}  // namespace tovi::testing_support
