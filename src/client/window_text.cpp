#include "client/window_text.h"

#include "platform/utf16.h"

namespace tovi::client {

void setText(HWND control, std::string_view text) {
    if (!control) return;
    if (text.find('\0') != std::string_view::npos) {
        SetWindowTextW(control, L"");
        return;
    }
    SetWindowTextW(control, platform::utf16(text).c_str());
}

std::string getText(HWND control) {
    if (!control) return {};
    // The length can change between the two calls (another thread types nothing
    // here, but a control may append): ask again while the text fills the buffer.
    int length = GetWindowTextLengthW(control);
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::wstring buffer(static_cast<size_t>(length) + 2, L'\0');
        const int got = GetWindowTextW(control, buffer.data(), static_cast<int>(buffer.size()));
        if (got < static_cast<int>(buffer.size()) - 1) {
            buffer.resize(static_cast<size_t>(got > 0 ? got : 0));
            return platform::utf8(buffer);
        }
        length = GetWindowTextLengthW(control) + 64;
    }
    return {};
}

}  // namespace tovi::client
