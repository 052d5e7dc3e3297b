/*
 * Recognises connect's values: an address counts as ours when its host name matches the built-in
 * default gateway's or a listed root's, and a key when it equals a stored one.
 */
#include "core/config/our_settings.h"

#include "build_settings.h"
#include "core/config/agent_configured.h"

namespace tovi {

bool OurSettings::namesGateway(std::string_view address) const {
    const std::string host = addressHostName(address);
    if (host.empty()) return false;
    if (host == addressHostName(settings::kDefaultGatewayRoot)) return true;
    for (const std::string& root : gatewayRoots)
        if (host == addressHostName(root)) return true;
    return false;
}

bool OurSettings::isOurKey(std::string_view value) const {
    if (value.empty()) return false;
    for (const std::string& key : keys)
        if (key == value) return true;
    return false;
}

bool holdsOurSettings(SettingsRemover remover, std::string_view text, const OurSettings& ours) {
    // Told of no original, the remover restores nothing, so any change or deletion can only be our
    // settings going; a refused text gives false.
    auto left = remover(text, OriginalFile::unknown(), ours);
    return left && (left->remove || left->text != text);
}

}  // namespace tovi
