#pragma once
#include <string_view>

namespace tovi::installer {

// Deletes the folder and everything in it as far as possible, ignoring every
// failure. A link inside (junction, symbolic link) is removed itself; what it
// points to is never entered.
void removeTree(std::string_view folder);

}  // namespace tovi::installer
