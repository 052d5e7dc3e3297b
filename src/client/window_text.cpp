/*
 * Copies UTF-8 text into and out of window controls, converting to UTF-16 for the Windows call; a
 * null handle does nothing.
 */
#include "client/window_text.h"

#include "platform/utf16.h"
#include "platform/win32_text.h"

namespace tovi::client {

void setText(HWND control, std::string_view text) {
    if (!control) return;
    if (text.find('\0') != std::string_view::npos) {
        SetWindowTextW(control, L"");
        return;
    }
    SetWindowTextW(control, platform::utf16(text).c_str());
}

std::string getText(HWND control) { return control ? platform::windowText(control) : std::string(); }

}  // namespace tovi::client
