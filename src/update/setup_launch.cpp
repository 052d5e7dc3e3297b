#include "update/setup_launch.h"

#include <windows.h>

#include "core/base/hex.h"
#include "core/programs/command_line.h"
#include "core/programs/setup_arguments.h"
#include "platform/process.h"
#include "platform/sha256.h"
#include "platform/system_error.h"
#include "platform/utf16.h"
#include "update/authenticode.h"

namespace tovi::update {

namespace {

Result<std::string> readHeld(HANDLE file, std::uint64_t size) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file, zero, nullptr, FILE_BEGIN)) return platform::lastError();
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!ReadFile(file, bytes.data() + done, want, &read, nullptr))
            return platform::lastError();
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

Result<CheckedSetup> checkDownloadedSetup(std::string_view path, const UpdateManifest& manifest,
                                          const FileSignature& client) {
    // Read sharing only, from here until the setup has started.
    platform::unique_handle held(CreateFileW(platform::utf16(path).c_str(), GENERIC_READ,
                                             FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held) return platform::lastError();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(held.get(), &size)) return platform::lastError();
    if (static_cast<std::uint64_t>(size.QuadPart) != manifest.size) return Error{kSetupSizeDiffers};
    Result<std::string> bytes = readHeld(held.get(), manifest.size);
    if (!bytes) return bytes.error();
    Result<std::string> digest = platform::sha256(*bytes);
    if (!digest) return digest.error();
    if (hexLower(*digest) != manifest.sha256) return Error{kSetupDigestDiffers};
    const SignatureReport setup = authenticodeOf(path);
    if (const auto refusal = setupSignatureRefusal(client, setup.signature)) return Error{*refusal};
    return CheckedSetup(std::string(path), std::move(held));
}

Status CheckedSetup::start() const {
    std::wstring line = platform::utf16(windowsCommandLine({path_, kSilentSwitch, kUpdateSwitch}));
    // Never the folder the setup lies in, nor the Client's own, which it replaces.
    const std::wstring folder = platform::utf16(platform::commandWorkingFolder());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(platform::utf16(path_).c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_BREAKAWAY_FROM_JOB, nullptr, folder.c_str(), &startup, &process)) {
        // Not in a job that allows breaking away: started as an ordinary child.
        if (!CreateProcessW(platform::utf16(path_).c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                            nullptr, folder.c_str(), &startup, &process))
            return Error{"не удалось запустить установщик обновления: " +
                         platform::lastError().text};
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

}  // namespace tovi::update
