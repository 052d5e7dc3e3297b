#pragma once
// What the uninstaller takes from the agents when the user asks for it: their
// connection to the gateway, the key variable and the backups that hold the key.
#include "core/base/error.h"
#include "core/config/our_settings.h"

namespace tovi::installer {

// What connect may have written, read the way the Client reads it, before the data
// and install folders go: the gateway root in use (account/status_query) and the
// one in the install folder's tovi.hub.server; the stored key (key.dat) and the
// value of TOVIHUB_API_KEY. A part that cannot be read is left out.
OurSettings settingsConnectWrote();

// Takes every catalogue agent whose files hold any of it off the gateway, as the
// Client's «Отключить» does (an agent with nothing of ours is not touched, so no
// backup of it is made); then deletes the backups of the agents' files that hold
// one of the keys, and TOVIHUB_API_KEY. Goes on past a failure; the error names
// everything that was left.
Status takeAgentsOff(const OurSettings& ours);

}  // namespace tovi::installer
