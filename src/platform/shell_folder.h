#pragma once
// The user's shell folders (the desktop, the Start menu's programs) for a program
// that imports nothing from the shell: shell32 is loaded from the system folder on
// first use.
#include <string>

namespace tovi::platform {

// The folder of this CSIDL_ value for the current user, as the shell reports it
// now; empty text when the shell cannot tell.
std::string userShellFolder(int csidl);

}  // namespace tovi::platform
