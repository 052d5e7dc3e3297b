#pragma once
// The values a connect writes that depend on this user and this Client: the gateway's
// address and the personal key. A file does not record who wrote them, so the way back
// (disconnect, restore) recognises connect's values by comparing with these.
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/config/original_file.h"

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

// A file's remover: the current text, its original and our settings to what
// disconnecting leaves (see the rules in original_file.h).
using SettingsRemover = Result<DisconnectedFile> (*)(std::string_view current,
                                                     const OriginalFile& original,
                                                     const OurSettings& ours);

// Whether a text holds our settings as its remover sees them: the remover, told
// nothing of the original, would change the text or delete the file. A text the
// remover refuses holds nothing known to be ours. This tells a backup that a connect
// wrote from the user's own original.
bool holdsOurSettings(SettingsRemover remover, std::string_view text, const OurSettings& ours);

}  // namespace tovi
