#pragma once
// Asking the update server whether a newer Client is published.
#include <optional>
#include <string>

#include "core/base/error.h"
#include "core/update/update_manifest.h"

namespace tovi::update {

// The publisher's key the build carries; nothing in a build without one, which then
// has no updater.
std::optional<std::string> builtInPublicKey();

// Where the manifest is read: the build's TOVI_UPDATE_MANIFEST_URL, or, when that is
// empty, the gateway root in use (the development override included) followed by
// "/tovihub/update".
std::string manifestAddress();

inline constexpr char kUpdateServerUnreachable[] = "сервер обновлений недоступен";

// Downloads the signed document from manifestAddress() and reads it with the key,
// the signature checked by the system's cryptography.
Result<UpdateManifest> fetchUpdateManifest(const std::string& publicKey);
Result<UpdateManifest> fetchUpdateManifestFrom(const std::string& address,
                                               const std::string& publicKey);

}  // namespace tovi::update
