#pragma once
// The downloaded setup checked against the manifest and the Client's own signature,
// and started.
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/update/setup_signature.h"
#include "core/update/update_manifest.h"
#include "platform/handles.h"

namespace tovi::update {

inline constexpr char kSetupSizeDiffers[] =
    "размер загруженного обновления не совпадает с объявленным";
inline constexpr char kSetupDigestDiffers[] =
    "контрольная сумма загруженного обновления не совпадает";

// A setup that passed every check, held open so that its bytes cannot change
// before it starts (others may read it, nobody may write, rename or delete it).
class CheckedSetup {
  public:
    CheckedSetup(CheckedSetup&&) = default;
    CheckedSetup& operator=(CheckedSetup&&) = default;
    const std::string& path() const { return path_; }

    // Starts it with "/S --update" (a silent install that starts the new Client) and
    // returns without waiting.
    Status start() const;

  private:
    friend Result<CheckedSetup> checkDownloadedSetup(std::string_view, const UpdateManifest&,
                                                     const FileSignature&);
    CheckedSetup(std::string path, platform::unique_handle held)
        : path_(std::move(path)), held_(std::move(held)) {}
    std::string path_;
    platform::unique_handle held_;
};

// The file's size and SHA-256 against the manifest, then its Authenticode signature
// against the running Client's (setupSignatureRefusal). Nothing that fails is ever
// started.
Result<CheckedSetup> checkDownloadedSetup(std::string_view path, const UpdateManifest& manifest,
                                          const FileSignature& client);

}  // namespace tovi::update
