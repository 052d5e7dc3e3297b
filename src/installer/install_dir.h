#pragma once
#include <string>

namespace tovi::installer {

// %LOCALAPPDATA%\Programs\tovi.hub, with the user's temporary folder standing in for
// an empty or unset LOCALAPPDATA. Read afresh on every call.
std::string installDir();

}  // namespace tovi::installer
