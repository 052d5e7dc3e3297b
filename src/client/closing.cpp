// Closing the window while agent actions run, and a second start handing over to
// the running Client.
#include <vector>

#include "client/main_window.h"
#include "core/window/action_texts.h"

namespace tovi::client {

LRESULT MainWindow::onClose() {
    // An install may take many minutes; the window stays, so that the user sees
    // why the Client still runs, and goes by itself when the last action ends.
    if (!runningActions_.empty() && !closing_) {
        closing_ = true;
        disableAllControls();
    }
    closeWhenActionsEnd();
    return 0;
}

bool MainWindow::anyAgentBusy() const {
    return !runningActions_.empty();
}

void MainWindow::disableAllControls() {
    // Buttons and the entry box only: a disabled label would grey the line that
    // says what the window waits for.
    std::vector<HWND> controls{keyEdit_};
    for (const auto& [button, kind] : buttonKinds_) controls.push_back(button);
    enableControls(controls, false);
    // The keyboard stays in the window (Alt+F4, Alt+Space).
    SetFocus(hwnd_);
}

void MainWindow::closeWhenActionsEnd() {
    if (!anyAgentBusy()) {
        DestroyWindow(hwnd_);
        return;
    }
    std::vector<RunningAction> running;
    for (const auto& [agentID, action] : runningActions_) running.push_back(action);
    showActivity(finishingText(running), false);
}

LRESULT MainWindow::onComeToFront() {
    // The second start was the foreground program and allowed this one to take its place.
    ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd_);
    return 1;
}

}  // namespace tovi::client
