// A newly connected key reaches the agents that still send another: the inline
// message offers it, and one press connects each of them again, a worker each.
#include <algorithm>
#include <optional>
#include <string>

#include "client/ids.h"
#include "client/main_window.h"
#include "client/window_text.h"
#include "core/account/account_view.h"
#include "core/account/agent_key.h"
#include "core/programs/agent_catalogue.h"
#include "core/window/action_texts.h"

namespace tovi::client {

void MainWindow::createKeyUpdateButton() {
    keyUpdateButton_ = createButton(kUpdateKeysCaption, kUpdateKeysId, ButtonKind::secondary);
    if (!keyUpdateButton_) return;
    ShowWindow(keyUpdateButton_, SW_HIDE);
    // Made after the rows, so that the creation order the layout follows stays as
    // it was; Tab and a screen reader reach it right after the message it acts on.
    SetWindowPos(keyUpdateButton_, inlineLabel_, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void MainWindow::placeKeyUpdateButton(const ClientLayout& L) {
    if (!keyUpdateButton_) return;
    if (!keyUpdateOffered_) {
        // A hidden button with the keyboard leaves Tab nothing to move from.
        const HWND leaving[] = {keyUpdateButton_};
        handFocusOn(leaving);
        ShowWindow(keyUpdateButton_, SW_HIDE);
        return;
    }
    const Box& b = L.inlineAction;
    MoveWindow(keyUpdateButton_, b.x, b.y, b.width, b.height, TRUE);
    ShowWindow(keyUpdateButton_, SW_SHOWNA);
}

std::vector<std::string> MainWindow::rowsHoldingAnotherKey() const {
    std::vector<std::string> agentIDs;
    for (const AgentRow& row : agentRows_) {
        if (row.connected && !agentBusy(row.agentID) && holdsAnotherKey(row.held, storedKey_))
            agentIDs.push_back(row.agentID);
    }
    return agentIDs;
}

void MainWindow::refreshKeyUpdateOffer() {
    if (!keyJustConnected_ || keyUpdate_ || closing_) return;
    const int holders = static_cast<int>(rowsHoldingAnotherKey().size());
    const bool offered = holders > 0;
    const std::string text =
        offered ? std::string(kKeyConnectedText) + ". " + previousKeyText(holders) : kKeyConnectedText;
    if (text == getText(inlineLabel_) && offered == keyUpdateOffered_) return;
    setText(inlineLabel_, text);
    setStaticVisual(inlineLabel_, theme_.brushSuccess(), kColorSuccessBg, kColorSuccess);
    keyUpdateOffered_ = offered;
    enableControls({keyUpdateButton_}, offered);
    relayoutForMessages();
}

void MainWindow::withdrawKeyUpdateOffer() {
    keyJustConnected_ = false;
    if (!keyUpdateOffered_) return;
    keyUpdateOffered_ = false;
    enableControls({keyUpdateButton_}, false);
    relayoutForMessages();
}

void MainWindow::startKeyUpdate() {
    if (!keyUpdateOffered_ || keyUpdate_ || closing_) return;
    // Only the stored key the gateway has not refused reaches an agent.
    Result<std::string> key = keyForAgents(storedKey_, storedKey_, keyRefusals_);
    if (!key) {
        showInline(key.error().text, true);
        return;
    }
    std::vector<Agent> agents;
    for (const std::string& agentID : rowsHoldingAnotherKey())
        if (std::optional<Agent> record = agentByID(agentID)) agents.push_back(std::move(*record));
    if (agents.empty()) {
        refreshKeyUpdateOffer();
        return;
    }
    showInline(updatingKeysText(static_cast<int>(agents.size())), false);
    keyUpdate_ = KeyUpdate{};
    for (const Agent& agent : agents) keyUpdate_->pending.push_back(agent.ID);
    for (const Agent& agent : agents) beginAgentAction(agent, AgentAction::configure, &*key);
}

void MainWindow::noteKeyUpdateOutcome(const std::string& agentID, const std::string& name,
                                      const std::optional<std::string>& error) {
    if (!keyUpdate_) return;
    auto& pending = keyUpdate_->pending;
    const auto found = std::find(pending.begin(), pending.end(), agentID);
    if (found == pending.end()) return;
    pending.erase(found);
    if (error) {
        keyUpdate_->failed.push_back({name, *error});
    } else {
        ++keyUpdate_->updated;
    }
    if (!pending.empty()) return;
    const KeyUpdate done = std::move(*keyUpdate_);
    keyUpdate_.reset();
    if (!closing_) showInline(keysUpdatedText(done.updated, done.failed), !done.failed.empty());
}

}  // namespace tovi::client
