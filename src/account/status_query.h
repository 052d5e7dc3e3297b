#pragma once
// The gateway's status for one personal key.
#include <string>
#include <string_view>

#include "core/account/key_status.h"
#include "core/base/error.h"

namespace tovi::account {

// The gateway root in use, read afresh from the environment: TOVIHUB_SERVER_URL
// when TOVIHUB_DEV_MODE is exactly "1", else the build's default root.
std::string effectiveServerRoot();

// Asks the gateway at effectiveServerRoot() about the key. An invalid key (after
// trimming) is refused before any network activity. Either the record of an
// accepted key or the Russian text the user sees.
Result<keyStatusResponse> queryStatus(std::string_view key);

// The same against the given gateway root.
Result<keyStatusResponse> queryStatusAt(std::string_view root, std::string_view key);

// queryStatus, telling besides whether the gateway itself declined the key (an
// invalid key and a failed exchange are no such answer).
KeyAnswer queryKey(std::string_view key);
KeyAnswer queryKeyAt(std::string_view root, std::string_view key);

}  // namespace tovi::account
