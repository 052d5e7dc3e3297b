/*
 * Extracts the host from an address, and looks for the gateway in an agent's configuration text;
 * both comparisons are made in lower case.
 */
#include "core/config/agent_configured.h"

#include "core/base/product_facts.h"
#include "core/base/text.h"

namespace tovi {

std::string addressHostName(std::string_view address) {
    std::string_view s = address;
    const size_t scheme = s.find("://");
    if (scheme == std::string_view::npos) return {};
    s.remove_prefix(scheme + 3);
    s = s.substr(0, s.find_first_of("/?#\\"));
    const size_t at = s.rfind('@');
    if (at != std::string_view::npos) s.remove_prefix(at + 1);
    if (!s.empty() && s.front() == '[') {
        const size_t close = s.find(']');
        if (close == std::string_view::npos) return {};
        return asciiLower(s.substr(1, close - 1));
    }
    return unicodeLower(s.substr(0, s.find(':')));
}

bool mentionsGateway(std::string_view configText, std::string_view gatewayHost) {
    const std::string lower = unicodeLower(configText);
    if (!gatewayHost.empty() && lower.find(unicodeLower(gatewayHost)) != std::string::npos)
        return true;
    return lower.find(asciiLower(kKeyVariable)) != std::string::npos;
}

}  // namespace tovi
