#pragma once
// Control texts in UTF-8.
#include <windows.h>

#include <string>
#include <string_view>

namespace tovi::client {

// Nothing for a null handle. A text holding a NUL character clears the control.
void setText(HWND control, std::string_view text);
// The control's whole text; empty for a null handle.
std::string getText(HWND control);

}  // namespace tovi::client
