#pragma once
// The signed update information the Client downloads: its envelope, the signature
// format, the publisher's public key as the build gives it, and the manifest itself.
//
// The document served at the manifest address is a JSON object of two members:
//   {"manifest": "<base64 of the manifest's bytes>", "signature": "<base64>"}
// The signature is ECDSA over P-256 with SHA-256 of exactly the decoded manifest
// bytes, written as the raw 64 bytes r || s (each 32 bytes, big-endian, zero-padded):
// the form Windows' CNG verifies directly. The DER form that OpenSSL writes is
// refused; the publishing tool converts it. The bytes are carried in base64 so that
// no JSON re-spelling (escapes, member order, spaces) can change what was signed.
//
// The manifest, a JSON object:
//   {"version": "2.2.0", "url": "https://…/setup.exe", "size": 812345,
//    "sha256": "<64 hex digits>", "notes": "Коротко о новом"}
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/update/release_version.h"

namespace tovi {

inline constexpr std::size_t kEcdsaP256SignatureBytes = 64;
inline constexpr std::size_t kEcdsaP256PublicKeyBytes = 64;  // X || Y
// A setup larger than this is not believed, whatever the manifest says.
inline constexpr std::uint64_t kMaxUpdateSetupBytes = 256ull * 1024 * 1024;
// The envelope is read up to this size; a longer one is not an update manifest.
inline constexpr std::size_t kMaxUpdateDocumentBytes = 64 * 1024;
// Notes longer than this are cut (at a character boundary) for the band.
inline constexpr std::size_t kMaxUpdateNotesBytes = 600;

// The public key from the build setting: the base64 text of a P-256
// SubjectPublicKeyInfo in DER (the body of `openssl ec -pubout` without the PEM
// lines; white space between its lines allowed). The 64 bytes X || Y, or nothing
// when it is not such a key (another curve, a compressed point, broken base64).
std::optional<std::string> readUpdatePublicKey(std::string_view base64Spki);

// Whether signature is a valid signature of message under publicKey (X || Y, raw
// r || s). The platform provides it; the tests provide their own.
using SignatureCheck = std::function<bool(std::string_view publicKey, std::string_view message,
                                          std::string_view signature)>;

struct UpdateManifest {
    ReleaseVersion version;
    std::string url;  // https, absolute
    std::uint64_t size = 0;
    std::string sha256;  // 64 lower-case hex digits
    std::string notes;   // trimmed, cut to kMaxUpdateNotesBytes
};

// The texts a refused document gives; each begins with a lower-case letter and is
// shown after "Не удалось проверить обновления: ".
inline constexpr char kUpdateUnreadable[] = "сервер обновлений вернул неизвестный формат ответа";
inline constexpr char kUpdateBadSignature[] =
    "сведения об обновлении не подписаны издателем tovi.hub";
inline constexpr char kUpdateNotHttps[] = "адрес загрузки обновления не защищён (не https)";

// Reads the served document: the envelope, then the signature over the manifest's
// bytes, and only a manifest whose signature holds is read further. Errors: the
// texts above.
Result<UpdateManifest> readSignedUpdate(std::string_view document, std::string_view publicKey,
                                        const SignatureCheck& verify);

// The manifest's own bytes, already verified.
Result<UpdateManifest> readUpdateManifest(std::string_view manifest);

}  // namespace tovi
