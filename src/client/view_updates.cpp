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
#include "core/window/action_texts.h"

namespace tovi::client {

void MainWindow::showInline(std::string_view text, bool isError) {
    // Any other message ends the offer made under the newly connected key's.
    withdrawKeyUpdateOffer();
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
    // A closed window waiting for agent actions keeps every control off.
    const FocusMove moved =
        enableControls({connectKeyButton_, refreshButton_, keyEdit_}, !busy && !closing_);
    // A keyboard user who connected with Enter gets the entry box back afterwards.
    if (busy && moved.from) keyFocus_ = moved;
    if (!busy) {
        giveFocusBack(keyFocus_);
        keyFocus_ = {};
    }
}

void MainWindow::setAgentBusy(const std::string& agentID, bool busy) {
    agentBusy_[agentID] = busy;
    const AgentRow* row = findRow(agentID);
    if (!row) return;
    const FocusMove moved =
        enableControls({row->connect, row->launch, row->install, row->more}, !busy && !closing_);
    if (busy && moved.from) rowFocus_[agentID] = moved;
}

void MainWindow::returnFocusToRow(const std::string& agentID) {
    const auto found = rowFocus_.find(agentID);
    if (found == rowFocus_.end()) return;
    const FocusMove moved = found->second;
    rowFocus_.erase(found);
    giveFocusBack(moved);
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
    row->detected = true;
    row->installed = state.Installed;
    row->connected = state.Configured;
    row->version = state.Version;
    row->held = state.Held;
    showRowState(*row);
    relayoutForMessages();  // a longer state may take a second line
    const AgentRowView view = agentRowView(state.Installed, state.Configured, state.Version);
    setText(row->install, view.installCaption);
    InvalidateRect(row->install, nullptr, FALSE);
    // The start-up detection turns off «Запустить» of an agent it did not find,
    // perhaps while the user's keyboard is on it.
    enableControls({row->launch}, view.launchable && !agentBusy(state.Agent.ID) && !closing_);
    refreshKeyUpdateOffer();
}

void MainWindow::updateConnections(const std::vector<agents::AgentConnection>& connections) {
    if (connections.empty()) return;
    for (const agents::AgentConnection& connection : connections) {
        AgentRow* row = findRow(connection.AgentID);
        // A busy row shows its action; its own detection follows when it ends.
        if (!row || agentBusy(row->agentID)) continue;
        row->connected = connection.Configured;
        row->held = connection.Held;
        if (row->detected) showRowState(*row);
    }
    relayoutForMessages();
    refreshKeyUpdateOffer();
}

void MainWindow::showRowState(const AgentRow& row) {
    const AgentRowView view = agentRowView(row.installed, row.connected, row.version,
                                           rowKey(row.held, storedKey_, keyRefusals_));
    const COLORREF colour = view.tone == RowTone::success   ? kColorSuccess
                            : view.tone == RowTone::warning ? kColorWarning
                            : view.tone == RowTone::error   ? kColorError
                            : view.tone == RowTone::text    ? kColorText
                                                            : kColorMuted;
    setText(row.status, view.state);
    setStaticVisual(row.status, theme_.brushCard(), kColorCard, colour);
}

void MainWindow::restateRows() {
    for (const AgentRow& row : agentRows_) {
        // Rows not detected yet still say so; busy ones show their action.
        if (row.detected && !agentBusy(row.agentID)) showRowState(row);
    }
    relayoutForMessages();
    refreshKeyUpdateOffer();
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
