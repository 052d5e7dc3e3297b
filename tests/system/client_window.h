#pragma once
// The Client's window as a user sees it: its key panel, its figures and its seven
// agent rows, found from another process by their creation order, checked against
// the captions that stand among them.
#include <windows.h>

#include <array>
#include <string>

#include "client_controls.h"
#include "core/base/error.h"
#include "ui_driver.h"

namespace tovi::uitest {

struct AgentRowControls {
    HWND name = nullptr;
    HWND status = nullptr;
    HWND connect = nullptr;
    HWND launch = nullptr;
    HWND install = nullptr;
    HWND more = nullptr;
};

struct ClientWindow {
    HWND window = nullptr;
    DWORD processId = 0;
    HWND keyEdit = nullptr;
    HWND connectKey = nullptr;
    HWND refresh = nullptr;
    HWND keyState = nullptr;
    HWND keyDetail = nullptr;
    HWND inlineMessage = nullptr;
    HWND balance = nullptr;
    HWND spent = nullptr;
    HWND limit = nullptr;
    HWND expiry = nullptr;
    HWND activity = nullptr;
    std::array<AgentRowControls, kRowCount> rows{};
};

// The controls of a Client main window, or what did not match.
inline Result<ClientWindow> clientWindow(HWND window) {
    ClientWindow c;
    c.window = window;
    GetWindowThreadProcessId(window, &c.processId);
    const std::vector<HWND> controls = childControls(window);
    if (controls.size() != kControlCount) {
        return Error{"the window has " + std::to_string(controls.size()) + " controls"};
    }
    if (text(controls[kCaption0]) != "ОСТАТОК" || text(controls[kCaption3]) != "ДЕЙСТВУЕТ ДО" ||
        text(controls[kAppsTitle]) != "Приложения") {
        return Error{"the controls are not in the expected order"};
    }
    c.keyEdit = controls[kKeyEdit];
    c.connectKey = controls[kConnectKey];
    c.refresh = controls[kRefresh];
    c.keyState = controls[kKeyState];
    c.keyDetail = controls[kKeyDetail];
    c.inlineMessage = controls[kInline];
    c.balance = controls[kBalance];
    c.spent = controls[kSpent];
    c.limit = controls[kLimit];
    c.expiry = controls[kExpiry];
    c.activity = controls[kActivity];
    for (size_t i = 0; i < kRowCount; ++i) {
        const HWND* row = &controls[kFirstRow + 6 * i];
        c.rows[i] = {row[kRowName],   row[kRowStatus],  row[kRowConnect],
                     row[kRowLaunch], row[kRowInstall], row[kRowMore]};
    }
    return c;
}

// The first visible Client main window on the screen, whichever process shows it.
inline HWND findClientWindow() {
    const std::wstring cls(kWindowClass, kWindowClass + sizeof kWindowClass - 1);
    HWND found = FindWindowW(cls.c_str(), nullptr);
    return found && IsWindowVisible(found) ? found : nullptr;
}

inline HWND waitForClientWindow(milliseconds timeout) {
    HWND found = nullptr;
    waitUntil([&] { return (found = findClientWindow()) != nullptr; }, timeout);
    return found;
}

}  // namespace tovi::uitest
