#include "client/icon.h"

#include <string>
#include <string_view>

#include "account/key_store.h"
#include "core/windows_path.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/utf16.h"

namespace tovi::client {

namespace {

constexpr char kIconName[] = "tovi.hub.ico";

// The payload entry, read whole from the program's own resources.
std::string_view iconPayload() {
    HRSRC found = FindResourceW(nullptr, L"tovi.hub.ico", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const DWORD size = SizeofResource(nullptr, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0) return {};
    return {static_cast<const char*>(data), size};
}

std::string iconFolder() {
    const std::string local = platform::getEnv("LOCALAPPDATA");
    if (local.empty()) return account::appDataDir();
    return joinPath(local, "tovi.hub");
}

}  // namespace

void ensureIconFile() {
    const std::string_view payload = iconPayload();
    if (payload.empty()) return;
    const std::string folder = iconFolder();
    (void)platform::createDirectories(folder);
    (void)platform::writeFile(joinPath(folder, kIconName), payload);
}

HICON loadIcon(int size) {
    std::string path = joinPath(iconFolder(), kIconName);
    if (!platform::pathExists(path)) path = joinPath(account::appDataDir(), kIconName);
    return static_cast<HICON>(LoadImageW(nullptr, platform::utf16(path).c_str(), IMAGE_ICON, size,
                                         size, LR_LOADFROMFILE));
}

}  // namespace tovi::client
