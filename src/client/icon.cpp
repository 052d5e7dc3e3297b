/*
 * Copies the icon's bytes from a named resource of the program into a file under LOCALAPPDATA, or
 * under the account data folder, and loads the requested size from that file.
 */
#include "client/icon.h"

#include <string>
#include <string_view>

#include "account/key_store.h"
#include "core/programs/windows_path.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/named_resource.h"
#include "platform/utf16.h"

namespace tovi::client {

namespace {

constexpr char kIconName[] = "tovi.hub.ico";

std::string iconFolder() {
    const std::string local = platform::getEnv("LOCALAPPDATA");
    if (local.empty()) return account::appDataDir();
    return joinPath(local, "tovi.hub");
}

}  // namespace

void ensureIconFile() {
    // The payload entry, carried in the program's own resources.
    const Result<std::string_view> payload = platform::namedResource(kIconName);
    // No resource, or an empty one: nothing is written and any file from an earlier start stays.
    if (!payload || payload->empty()) return;
    const std::string folder = iconFolder();
    (void)platform::createDirectories(folder);
    (void)platform::writeFile(joinPath(folder, kIconName), *payload);
}

HICON loadIcon(int size) {
    std::string path = joinPath(iconFolder(), kIconName);
    // When the LOCALAPPDATA copy is absent, the data folder's copy is tried. If that is absent
    // too, LoadImageW returns null.
    if (!platform::pathExists(path)) path = joinPath(account::appDataDir(), kIconName);
    return static_cast<HICON>(LoadImageW(nullptr, platform::utf16(path).c_str(), IMAGE_ICON, size,
                                         size, LR_LOADFROMFILE));
}

}  // namespace tovi::client
