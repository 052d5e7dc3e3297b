#pragma once
// A file's Authenticode signature as the system judges it (WinVerifyTrust), with the
// names of the certificate that signed it.
#include <cstdint>
#include <string_view>

#include "core/update/setup_signature.h"

namespace tovi::update {

struct SignatureReport {
    FileSignature signature;
    std::int32_t trustResult = 0;  // WinVerifyTrust's own answer, for diagnosis
};

// Checks the file's embedded signature without any network access (no revocation
// lookups: an update must not hang on an unreachable list) and reads the signer's
// subject and issuer from the signature itself.
SignatureReport authenticodeOf(std::string_view path);

// The same for this running program's own file.
SignatureReport ownAuthenticode();

}  // namespace tovi::update
