/*
 * Shows a system message box with the installer's caption and returns its button code.
 */
#include "installer/message_box.h"

#include <windows.h>

#include <string>

#include "installer/product.h"
#include "platform/utf16.h"

namespace tovi::installer {

int msg(std::string_view text, unsigned style) {
    const std::wstring wide = platform::utf16(text);
    const std::wstring caption = platform::utf16(kCaption);
    // MessageBoxW would stop at an embedded NUL, so such a text is passed as null instead.
    const bool hasNul = text.find('\0') != std::string_view::npos;
    return MessageBoxW(nullptr, hasNul ? nullptr : wide.c_str(), caption.c_str(), style);
}

}  // namespace tovi::installer
