// Controls turned on and off without losing the keyboard. A disabled control that
// keeps the focus leaves the window with none: IsDialogMessage then finds nothing
// to move Tab or Shift+Tab from, and only a mouse click brings the keyboard back.
#include <algorithm>
#include <initializer_list>
#include <span>

#include "client/main_window.h"

namespace tovi::client {

namespace {

// More than the window's controls: a walk of the tab order ends within it.
constexpr int kMaxTabSteps = 256;

bool among(std::span<const HWND> controls, HWND control) {
    return control && std::find(controls.begin(), controls.end(), control) != controls.end();
}

}  // namespace

FocusMove MainWindow::enableControls(std::initializer_list<HWND> controls, bool enabled) {
    return enableControls(std::span<const HWND>(controls.begin(), controls.size()), enabled);
}

FocusMove MainWindow::enableControls(std::span<const HWND> controls, bool enabled) {
    FocusMove moved;
    if (!enabled) moved = handFocusOn(controls);
    for (HWND control : controls) {
        if (control) EnableWindow(control, enabled ? TRUE : FALSE);
    }
    return moved;
}

FocusMove MainWindow::handFocusOn(std::span<const HWND> leaving) {
    // While another window is in front (a message box of ours included), the focus
    // to hand on is the one the window gives back when the user returns to it.
    const bool active = GetActiveWindow() == hwnd_;
    HWND focus = active ? GetFocus() : focusBeforeDeactivation_;
    if (!among(leaving, focus)) return {};
    // The next control Tab would reach, as IsDialogMessage orders them, that stays
    // enabled: past the others being turned off. None: the window itself.
    HWND next = focus;
    for (int step = 0; step < kMaxTabSteps; ++step) {
        next = GetNextDlgTabItem(hwnd_, next, FALSE);
        if (!next || next == focus) {
            next = nullptr;
            break;
        }
        if (!among(leaving, next)) break;
    }
    if (!next) next = hwnd_;
    if (active) {
        SetFocus(next);
    } else {
        focusBeforeDeactivation_ = next;
    }
    return {focus, next};
}

void MainWindow::giveFocusBack(const FocusMove& moved) {
    if (!moved.from || closing_ || !IsWindowEnabled(moved.from)) return;
    // Only when the user has left the keyboard where it was handed.
    if (GetActiveWindow() != hwnd_) {
        if (focusBeforeDeactivation_ == moved.to) focusBeforeDeactivation_ = moved.from;
        return;
    }
    HWND focus = GetFocus();
    if (focus == moved.to || !focus) SetFocus(moved.from);
}

}  // namespace tovi::client
