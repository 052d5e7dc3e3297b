#pragma once
// The values a connect writes that depend on this user and this Client: the gateway's
// address and the personal key. A file does not record who wrote them, so the way back
// (disconnect, restore) recognises connect's values by comparing with these.
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

struct OurSettings {
    // Gateway roots connect may have written (the one in use; the built-in default is
    // always counted as well). Compared by host name, whatever form the address takes.
    std::vector<std::string> gatewayRoots;
    // Keys connect may have written: the stored key, the key variable's value.
    std::vector<std::string> keys;

    // Whether an address names one of the gateways.
    bool namesGateway(std::string_view address) const;
    // Whether a value is one of the keys (an empty value never is).
    bool isOurKey(std::string_view value) const;
};

}  // namespace tovi
