#include "core/net/server_root.h"

#include "build_settings.h"
#include "core/base/text.h"
#include "core/net/gateway_address.h"

namespace tovi {

std::string normalizeServerRoot(std::string_view text) {
    std::string root = normalizeGatewayRoot(text);
    if (startsWithIgnoringAsciiCase(root, "https://") || startsWithIgnoringAsciiCase(root, "http://"))
        return root;
    return "https://" + root;
}

std::string chooseServerRoot(std::string_view devMode, std::string_view serverUrl) {
    if (devMode == "1") {
        std::string url = trimSpace(serverUrl);
        if (!url.empty()) return normalizeServerRoot(url);
    }
    return settings::kDefaultGatewayRoot;
}

}  // namespace tovi
