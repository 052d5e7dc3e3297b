#pragma once
// The Client's window as a user sees it: its key panel, its figures and its seven
// agent rows, found from another process. Buttons carry command ids; labels carry
// none and are told apart by their creation order, checked against the captions
// that stand among them.
#include <windows.h>

#include <array>
#include <string>

#include "core/error.h"
#include "ui_driver.h"

namespace tovi::uitest {

inline constexpr char kClientWindowClass[] = "ToviHubMainWindowV3";
inline constexpr int kAgentCount = 7;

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
    std::array<AgentRowControls, kAgentCount> rows{};
};

// The controls of a Client main window, or what did not match.
inline Result<ClientWindow> clientWindow(HWND window) {
    ClientWindow c;
    c.window = window;
    GetWindowThreadProcessId(window, &c.processId);
    c.keyEdit = controlById(window, 1001);
    c.connectKey = controlById(window, 1002);
    c.refresh = controlById(window, 1003);
    const std::vector<HWND> labels = childControlsOfClass(window, "Static");
    // title, tagline, version, key title, hint, caption, state, detail, inline,
    // four figure captions, four figures, apps title, apps hint, activity, rows.
    constexpr size_t kFirstRowLabel = 20;
    if (labels.size() != kFirstRowLabel + 2 * kAgentCount) {
        return Error{"the window has " + std::to_string(labels.size()) + " labels"};
    }
    if (text(labels[9]) != "ОСТАТОК" || text(labels[12]) != "ДЕЙСТВУЕТ ДО" || text(labels[17]) != "Приложения") {
        return Error{"the labels are not in the expected order"};
    }
    c.keyState = labels[6];
    c.keyDetail = labels[7];
    c.inlineMessage = labels[8];
    c.balance = labels[13];
    c.spent = labels[14];
    c.limit = labels[15];
    c.expiry = labels[16];
    c.activity = labels[19];
    for (int i = 0; i < kAgentCount; ++i) {
        AgentRowControls& row = c.rows[static_cast<size_t>(i)];
        row.name = labels[kFirstRowLabel + 2 * static_cast<size_t>(i)];
        row.status = labels[kFirstRowLabel + 2 * static_cast<size_t>(i) + 1];
        row.connect = controlById(window, 2000 + 10 * i);
        row.launch = controlById(window, 2001 + 10 * i);
        row.install = controlById(window, 2002 + 10 * i);
        row.more = controlById(window, 2003 + 10 * i);
    }
    if (!c.keyEdit || !c.connectKey || !c.rows.back().more) return Error{"a button is missing"};
    return c;
}

// The first visible Client main window on the screen, whichever process shows it.
inline HWND findClientWindow() {
    const std::wstring cls(kClientWindowClass, kClientWindowClass + sizeof kClientWindowClass - 1);
    HWND found = FindWindowW(cls.c_str(), nullptr);
    return found && IsWindowVisible(found) ? found : nullptr;
}

inline HWND waitForClientWindow(milliseconds timeout) {
    HWND found = nullptr;
    waitUntil([&] { return (found = findClientWindow()) != nullptr; }, timeout);
    return found;
}

}  // namespace tovi::uitest
