#include "core/update/setup_signature.h"

namespace tovi {

std::optional<std::string> setupSignatureRefusal(const FileSignature& client,
                                                 const FileSignature& setup) {
    if (setup.verdict == SignatureVerdict::invalid) return std::string(kSetupSignatureBroken);
    // A Client whose own signature does not hold any more still names its publisher.
    if (client.verdict == SignatureVerdict::none) return std::nullopt;
    if (setup.verdict == SignatureVerdict::none) return std::string(kSetupUnsigned);
    if (setup.subject.empty() || setup.subject != client.subject || setup.issuer != client.issuer)
        return std::string(kSetupOtherPublisher);
    return std::nullopt;
}

}  // namespace tovi
