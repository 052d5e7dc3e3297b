#pragma once
// Whether an agent's configuration already points at the gateway.
#include <string>
#include <string_view>

namespace tovi {

// The lower-case host name of an absolute address: no scheme, user, port, path,
// query or fragment, no brackets around an IPv6 literal. Empty when there is none.
std::string addressHostName(std::string_view address);

// True when the lower-cased configuration text contains the gateway host (when it
// is not empty) or "tovihub_api_key".
bool mentionsGateway(std::string_view configText, std::string_view gatewayHost);

}  // namespace tovi
