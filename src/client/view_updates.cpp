// The inline message, the activity line, busy states and agent rows.
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "agents/detection.h"
#include "client/background.h"
#include "client/main_window.h"
#include "client/ui_queue.h"
#include "client/window_text.h"
#include "core/action_texts.h"

namespace tovi::client {

namespace {

// More than the window's controls: a walk of the tab order ends within it.
constexpr int kMaxTabSteps = 256;

}  // namespace

void MainWindow::showInline(std::string_view text, bool isError) {
    setText(inlineLabel_, text);
    if (text.empty()) {
        setStaticVisual(inlineLabel_, theme_.brushCard(), kColorCard, kColorMuted);
    } else if (isError) {
        setStaticVisual(inlineLabel_, theme_.brushError(), kColorErrorBg, kColorError);
    } else {
        setStaticVisual(inlineLabel_, theme_.brushSuccess(), kColorSuccessBg, kColorSuccess);
    }
    relayoutForMessages();
}

void MainWindow::showActivity(std::string_view text, bool isError) {
    setText(activityLabel_, text);
    setStaticVisual(activityLabel_, theme_.brushCard(), kColorCard,
                    isError ? kColorError : kColorMuted);
    relayoutForMessages();
}

void MainWindow::setKeyBusy(bool busy) {
    keyBusy_ = busy;
    HWND focus = GetFocus();
    // A keyboard user who connected with Enter gets the entry box back afterwards.
    if (busy)
        keyFocusBeforeBusy_ =
            (focus == keyEdit_ || focus == connectKeyButton_ || focus == refreshButton_) ? focus
                                                                                         : nullptr;
    // A closed window waiting for agent actions keeps every control off.
    EnableWindow(connectKeyButton_, !busy && !closing_);
    EnableWindow(refreshButton_, !busy && !closing_);
    EnableWindow(keyEdit_, !busy && !closing_);
    if (!busy && keyFocusBeforeBusy_ && (!focus || focus == hwnd_) && GetActiveWindow() == hwnd_) {
        SetFocus(keyFocusBeforeBusy_);
    }
    if (!busy) keyFocusBeforeBusy_ = nullptr;
}

void MainWindow::setAgentBusy(const std::string& agentID, bool busy) {
    agentBusy_[agentID] = busy;
    const AgentRow* row = findRow(agentID);
    if (!row) return;
    // Disabling the focused button would leave the keyboard focus nowhere.
    if (busy) moveFocusOffRow(*row);
    for (HWND button : {row->connect, row->launch, row->install, row->more}) {
        EnableWindow(button, !busy && !closing_);
    }
}

void MainWindow::moveFocusOffRow(const AgentRow& row) {
    const HWND buttons[] = {row.connect, row.launch, row.install, row.more};
    const auto onRow = [&](HWND control) {
        return std::find(std::begin(buttons), std::end(buttons), control) != std::end(buttons);
    };
    HWND focus = GetFocus();
    if (!focus || !onRow(focus)) return;
    // The next control Tab would reach that stays enabled: past the row's own buttons.
    HWND next = focus;
    for (int step = 0; step < kMaxTabSteps; ++step) {
        next = GetNextDlgTabItem(hwnd_, next, FALSE);
        if (!next || next == focus) {
            next = nullptr;
            break;
        }
        if (!onRow(next)) break;
    }
    rowFocus_[row.agentID] = MovedFocus{focus, next};
    SetFocus(next ? next : hwnd_);
}

void MainWindow::returnFocusToRow(const std::string& agentID) {
    const auto found = rowFocus_.find(agentID);
    if (found == rowFocus_.end()) return;
    const MovedFocus moved = found->second;
    rowFocus_.erase(found);
    if (closing_ || !IsWindowEnabled(moved.rowButton)) return;
    HWND parked = moved.movedTo ? moved.movedTo : hwnd_;
    // Only when the user has left the keyboard where the row put it.
    if (GetActiveWindow() != hwnd_) {
        if (focusBeforeDeactivation_ == parked) focusBeforeDeactivation_ = moved.rowButton;
        return;
    }
    if (GetFocus() == parked) SetFocus(moved.rowButton);
}

bool MainWindow::agentBusy(const std::string& agentID) const {
    const auto it = agentBusy_.find(agentID);
    return it != agentBusy_.end() && it->second;
}

const AgentRow* MainWindow::findRow(std::string_view agentID) const {
    for (const AgentRow& row : agentRows_) {
        if (row.agentID == agentID) return &row;
    }
    return nullptr;
}

AgentRow* MainWindow::findRow(std::string_view agentID) {
    for (AgentRow& row : agentRows_) {
        if (row.agentID == agentID) return &row;
    }
    return nullptr;
}

void MainWindow::updateAgentRow(const agents::AgentState& state) {
    AgentRow* row = findRow(state.Agent.ID);
    if (!row) return;
    row->connected = state.Configured;
    const AgentRowView view = agentRowView(state.Installed, state.Configured, state.Version);
    const COLORREF colour = view.tone == RowTone::success ? kColorSuccess
                            : view.tone == RowTone::text  ? kColorText
                                                          : kColorMuted;
    setText(row->status, view.state);
    setStaticVisual(row->status, theme_.brushCard(), kColorCard, colour);
    relayoutForMessages();
    setText(row->install, view.installCaption);
    InvalidateRect(row->install, nullptr, FALSE);
    EnableWindow(row->launch, view.launchable && !agentBusy(state.Agent.ID) && !closing_);
}

void MainWindow::refreshAgentsAsync() {
    showActivity(kCheckingAgentsText, false);
    rowFreshness_.detectionStarted();
    startTask(TaskKind::abandonable, [this] {
        std::vector<agents::AgentState> states = agents::detectAllAgents();
        postUI([this, states = std::move(states)] {
            int installed = 0;
            for (const agents::AgentState& state : states) {
                // A row whose action started after this detection began shows newer news.
                if (rowFreshness_.detectionStillFresh(state.Agent.ID)) updateAgentRow(state);
                if (state.Installed) ++installed;
            }
            // An action started meanwhile has put its own text on the line; the user
            // reads that, not the count.
            if (rowFreshness_.summaryStillFresh())
                showActivity(foundAgentsText(installed, static_cast<int>(states.size())), false);
        });
    });
}

}  // namespace tovi::client
