#include "platform/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

#include "platform/handles.h"
#include "platform/system_error.h"

namespace tovi::platform {
namespace {

Error bcryptError(NTSTATUS status) {
    return Error{"ошибка BCrypt " + std::to_string(static_cast<unsigned long>(status)),
                 static_cast<std::uint32_t>(status)};
}

}  // namespace

Result<std::string> sha256(std::string_view bytes) {
    BCRYPT_ALG_HANDLE opened = nullptr;
    NTSTATUS status = BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    if (status < 0) return bcryptError(status);
    const unique_bcrypt_algorithm algorithm(opened);
    BCRYPT_HASH_HANDLE created = nullptr;
    status = BCryptCreateHash(algorithm.get(), &created, nullptr, 0, nullptr, 0, 0);
    if (status < 0) return bcryptError(status);
    const unique_bcrypt_hash hash(created);
    // BCryptHashData takes at most 4 GiB at once.
    for (size_t done = 0; done < bytes.size();) {
        const ULONG piece = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
        status = BCryptHashData(hash.get(), reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done)),
                                piece, 0);
        if (status < 0) return bcryptError(status);
        done += piece;
    }
    std::string digest(32, '\0');
    status = BCryptFinishHash(hash.get(), reinterpret_cast<PUCHAR>(digest.data()), 32, 0);
    if (status < 0) return bcryptError(status);
    return digest;
}

}  // namespace tovi::platform
