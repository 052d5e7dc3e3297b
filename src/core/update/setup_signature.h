#pragma once
// Whether a downloaded setup's Authenticode signature lets it run, given what the
// running Client's own signature is.
#include <optional>
#include <string>

namespace tovi {

// What the system's check (WinVerifyTrust) found in one file.
enum class SignatureVerdict {
    none,     // no signature at all
    valid,    // the signature holds and the system trusts its chain
    invalid,  // a signature that does not hold: the file changed, an untrusted or
              // revoked chain, an expired certificate without a timestamp
};

struct FileSignature {
    SignatureVerdict verdict = SignatureVerdict::none;
    // The signing certificate's subject and its issuer, as distinguished names.
    // The publisher is the pair: a renewed certificate from the same authority keeps
    // both, a certificate of anybody else differs in one of them.
    std::string subject;
    std::string issuer;
};

inline constexpr char kSetupSignatureBroken[] = "подпись установщика обновления недействительна";
inline constexpr char kSetupUnsigned[] = "установщик обновления не подписан";
inline constexpr char kSetupOtherPublisher[] = "установщик обновления подписан другим издателем";

// Nothing when the setup may run; otherwise why not. A signed Client runs only a
// setup validly signed by its own publisher. An unsigned Client (a development
// build) has no publisher to compare with: it runs an unsigned setup, whose bytes
// the signed manifest's SHA-256 already fixes, but never one whose signature is broken.
std::optional<std::string> setupSignatureRefusal(const FileSignature& client,
                                                 const FileSignature& setup);

}  // namespace tovi
