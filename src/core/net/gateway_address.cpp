#include "core/net/gateway_address.h"

#include "core/base/text.h"

namespace tovi {

std::string normalizeGatewayRoot(std::string_view s) {
    std::string r = trimSpace(s);
    while (!r.empty() && r.back() == '/') r.pop_back();
    return r;
}

std::string gatewayOpenAIURL(std::string_view s) {
    std::string r = normalizeGatewayRoot(s);
    if (endsWithIgnoringAsciiCase(r, "/v1")) return r;
    return r + "/v1";
}

}  // namespace tovi
