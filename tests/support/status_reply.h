#pragma once
// A gateway status reply with just the figures a warning or an account card reads.
#include <optional>
#include <string>

#include "core/account/key_status.h"

namespace tovi {

// available: nothing when the reply carries no balance.
inline keyStatusResponse statusReply(std::string status, double quota, bool unlimited,
                                     std::optional<double> available, std::string expiresAt) {
    keyStatusResponse r;
    r.OK = true;
    r.Status = std::move(status);
    r.Quota = quota;
    r.Unlimited = unlimited;
    r.Available = available.value_or(0);
    r.AvailableGiven = available.has_value();
    r.ExpiresAt = std::move(expiresAt);
    return r;
}

}  // namespace tovi
