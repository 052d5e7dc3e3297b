#pragma once
// The installer's only way of talking to the user: a system message box.
#include <string_view>

namespace tovi::installer {

// Shows a box with no owner, the installer's caption, the text and the style flags,
// and returns the system's button code. A text holding a NUL is shown as no text.
int msg(std::string_view text, unsigned style);

}  // namespace tovi::installer
