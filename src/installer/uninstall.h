#pragma once

namespace tovi::installer {

// The uninstall flow: confirmation, the Client stopped, shortcuts, uninstall entry
// and data folders removed, the install folder's removal scheduled, the final box.
void runUninstallFlow();

}  // namespace tovi::installer
