#include "account/key_store.h"

#include "core/programs/windows_path.h"
#include "platform/dpapi.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/temp_folder.h"

namespace tovi::account {

namespace {

constexpr char kFolderName[] = "tovi.hub";
constexpr char kKeyFile[] = "key.dat";
constexpr char kKeyTemporaryFile[] = "key.dat.tmp";

}  // namespace

std::string appDataDir() {
    std::string base = platform::getEnv("APPDATA");
    if (base.empty()) base = platform::temporaryFolder();
    std::string dir = cleanWindowsPath(joinPath(base, kFolderName));
    (void)platform::createDirectories(dir);
    return dir;
}

Status saveKey(std::string_view key) {
    const Result<std::string> blob = platform::dpapiProtect(key);
    if (!blob) return blob.error();
    const std::string dir = appDataDir();
    const std::string temporary = joinPath(dir, kKeyTemporaryFile);
    if (Status s = platform::writeFile(temporary, *blob); !s) return s;
    return platform::replaceFile(temporary, joinPath(dir, kKeyFile));
}

Result<std::string> loadKey() {
    const Result<std::string> blob = platform::readFile(joinPath(appDataDir(), kKeyFile));
    if (!blob) return blob.error();
    return platform::dpapiUnprotect(*blob);
}

}  // namespace tovi::account
