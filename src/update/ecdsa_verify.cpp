#include "update/ecdsa_verify.h"

#include <windows.h>
// After windows.h, which defines its types.
#include <bcrypt.h>

#include <memory>
#include <string>

#include "core/update/update_manifest.h"
#include "platform/handles.h"
#include "platform/sha256.h"

namespace tovi::update {

namespace {

struct KeyDestroyer {
    void operator()(BCRYPT_KEY_HANDLE key) const {
        if (key) BCryptDestroyKey(key);
    }
};
using unique_bcrypt_key = std::unique_ptr<void, KeyDestroyer>;

PUCHAR bytes(std::string& s) {
    return reinterpret_cast<PUCHAR>(s.data());
}

}  // namespace

bool verifyEcdsaP256(std::string_view publicKey, std::string_view message,
                     std::string_view signature) {
    if (publicKey.size() != kEcdsaP256PublicKeyBytes ||
        signature.size() != kEcdsaP256SignatureBytes)
        return false;
    Result<std::string> digest = platform::sha256(message);
    if (!digest) return false;

    BCRYPT_ALG_HANDLE opened = nullptr;
    if (BCryptOpenAlgorithmProvider(&opened, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0) < 0)
        return false;
    const platform::unique_bcrypt_algorithm algorithm(opened);

    // BCRYPT_ECCPUBLIC_BLOB: the header, then X and Y.
    BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, 32};
    std::string blob(reinterpret_cast<const char*>(&header), sizeof header);
    blob.append(publicKey);
    BCRYPT_KEY_HANDLE imported = nullptr;
    if (BCryptImportKeyPair(algorithm.get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &imported, bytes(blob),
                            static_cast<ULONG>(blob.size()), 0) < 0)
        return false;
    const unique_bcrypt_key key(imported);

    std::string sig(signature);
    const NTSTATUS status = BCryptVerifySignature(key.get(), nullptr, bytes(*digest),
                                                  static_cast<ULONG>(digest->size()), bytes(sig),
                                                  static_cast<ULONG>(sig.size()), 0);
    return status == 0;  // STATUS_SUCCESS; STATUS_INVALID_SIGNATURE otherwise
}

}  // namespace tovi::update
