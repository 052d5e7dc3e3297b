#pragma once
// The two forms of the gateway address that agents take.
#include <string>
#include <string_view>

namespace tovi {

// The root form: white space trimmed, every trailing "/" removed.
std::string normalizeGatewayRoot(std::string_view s);
// The OpenAI-compatible base: the root form, ending in "/v1" (any letter case kept).
std::string gatewayOpenAIURL(std::string_view s);

}  // namespace tovi
