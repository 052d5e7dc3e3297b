/*
 * Builds the per-user install path from LOCALAPPDATA, falling back to the temporary folder, and
 * normalises it with cleanWindowsPath.
 */
#include "installer/install_dir.h"

#include "core/programs/windows_path.h"
#include "installer/product.h"
#include "platform/environment.h"
#include "platform/temp_folder.h"

namespace tovi::installer {

std::string installDir() {
    std::string base = platform::getEnv("LOCALAPPDATA");
    if (base.empty()) base = platform::temporaryFolder();
    return cleanWindowsPath(joinPath(joinPath(base, "Programs"), kProductName));
}

}  // namespace tovi::installer
