// Layout, painting of the window and the buttons, and the row menu.
#include "agents/launch_folders.h"
#include "client/ids.h"
#include "client/main_window.h"
#include "client/window_text.h"
#include "core/programs/agent_catalogue.h"
#include "core/window/launch_folder_texts.h"
#include "platform/handles.h"
#include "platform/utf16.h"

namespace tovi::client {

namespace {

// Moves a control to its box, in the parent's client coordinates. A null control is skipped, and a
// box with zero or negative width or height still gets one pixel, so the control is never sized to
// nothing.
void moveControl(HWND parent, HWND control, const Box& b) {
    if (!control) return;
    const int width = b.width > 0 ? b.width : 1, height = b.height > 0 ? b.height : 1;
    RECT now{};
    GetWindowRect(control, &now);
    // The RECT is mapped as its two corner POINTs, turning the screen rectangle into parent-client
    // coordinates so it can be compared with the box.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
    // One already in place (made there, or not moved since) is left alone.
    if (now.left == b.x && now.top == b.y && now.right - now.left == width &&
        now.bottom - now.top == height)
        return;
    MoveWindow(control, b.x, b.y, width, height, TRUE);
}

}  // namespace

void MainWindow::layoutControls() {
    // Showing or hiding the scroll bar resizes the client area, which comes back here.
    if (!hwnd_ || layingOut_) return;
    layingOut_ = true;
    auto placed = placePage();
    layingOut_ = false;
    if (!placed) return;
    // Boxes pair with controls_ by index, both in creation order; the loop stops at the shorter
    // list, so any control past the last box is left where it is.
    const std::vector<Box> boxes = boxesInCreationOrder(*placed);
    for (size_t i = 0; i < controls_.size() && i < boxes.size(); ++i) {
        moveControl(hwnd_, controls_[i], boxes[i]);
    }
    // The account notice, the key update button and the update band are placed by their own
    // methods from the same layout, after the listed controls.
    placeAccountNotice(*placed);
    placeKeyUpdateButton(*placed);
    placeUpdateBand(*placed);
    // layout_ is replaced only after a successful placement; when placePage fails, painting keeps
    // using the previous layout.
    layout_ = std::move(placed);
    // RDW_UPDATENOW and RDW_ERASENOW repaint at once, children included, so moved controls do not
    // leave their old pixels behind.
    RedrawWindow(hwnd_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
}

// Paints the whole client area in the window colour. Until a layout exists, nothing more is drawn.
// After that come the three cards (16-pixel corners at 96 DPI), then the account notice and the
// update band, then the accent bar, then the row dividers.
void MainWindow::paintPremiumWindow() {
    platform::PaintScope paint(hwnd_);
    HDC dc = paint.dc();
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (theme_.brushWindow()) FillRect(dc, &client, theme_.brushWindow());
    if (!layout_) return;

    const int corner = scale(16);
    {
        platform::SelectScope brush(dc, theme_.brushCard());
        platform::SelectScope pen(dc, theme_.penBorder());
        for (const Edges& card : {layout_->keyCard, layout_->metricsCard, layout_->appsCard}) {
            RoundRect(dc, card.left, card.top, card.right, card.bottom, corner, corner);
        }
    }
    paintAccountNotice(dc);
    paintUpdateBand(dc);
    {
        platform::SelectScope brush(dc, theme_.brushAccent());
        platform::SelectScope pen(dc, theme_.penAccent());
        const Edges& bar = layout_->accentBar;
        RoundRect(dc, bar.left, bar.top, bar.right, bar.bottom, scale(6), scale(6));
    }
    {
        platform::SelectScope pen(dc, theme_.penDivider());
        const auto& rows = layout_->rowEdges;
        // A divider goes under every row but the last: with 3 rows, 2 lines are drawn. Written as
        // i + 1 < size, the test cannot underflow when there are no rows.
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            MoveToEx(dc, rows[i].left, rows[i].bottom, nullptr);
            LineTo(dc, rows[i].right, rows[i].bottom);
        }
    }
}

bool MainWindow::drawPremiumButton(const DRAWITEMSTRUCT& item) {
    const auto kind = buttonKinds_.find(item.hwndItem);
    // Items without a kind are not drawn here; false tells the caller so.
    if (kind == buttonKinds_.end()) return false;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;

    HBRUSH fill = nullptr;
    HPEN outline = nullptr;
    COLORREF caption = kColorText;
    // Disabled wins over the kind. Pressed changes only primary and secondary buttons; quiet ones
    // look the same pressed or not.
    if (disabled) {
        fill = theme_.brushSoft();
        outline = theme_.penDivider();
        caption = kColorDisabledText;
    } else if (kind->second == ButtonKind::primary) {
        fill = pressed ? theme_.brushAccentPressed() : theme_.brushAccent();
        outline = pressed ? theme_.penAccentPressed() : theme_.penAccent();
        caption = kColorPrimaryCaption;
    } else if (kind->second == ButtonKind::quiet) {
        fill = theme_.brushSoft();
        outline = theme_.penDivider();
        caption = kColorMuted;
    } else {
        fill = pressed ? theme_.brushSoft() : theme_.brushCard();
        outline = theme_.penBorder();
        caption = kColorText;
    }

    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    // Owner-drawn buttons get no background of their own: the corners outside the
    // rounded shape would keep the stale pixels of the last paint, so give them the card's colour.
    if (theme_.brushCard()) FillRect(dc, &r, theme_.brushCard());
    {
        platform::SelectScope brush(dc, fill);
        platform::SelectScope pen(dc, outline);
        RoundRect(dc, r.left, r.top, r.right, r.bottom, scale(9), scale(9));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, caption);
    {
        platform::SelectScope font(dc, theme_.font(fontStrong));
        std::wstring text = platform::utf16(getText(item.hwndItem));
        RECT box = r;
        DrawTextW(dc, text.c_str(), -1, &box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // The focus rectangle sits 4 pixels (at 96 DPI) inside the button's edge.
    if (item.itemState & ODS_FOCUS) {
        RECT focus = r;
        InflateRect(&focus, -scale(4), -scale(4));
        DrawFocusRect(dc, &focus);
    }
    return true;
}

// Nothing opens for an unknown row, a busy row, or an agent missing from the catalogue. The
// catalogue index is what the command ids are made from.
void MainWindow::showAgentMenu(const std::string& agentID) {
    const AgentRow* row = findRow(agentID);
    if (!row) return;
    if (agentBusy(agentID)) return;
    const std::vector<Agent> catalogue = allAgents();
    int index = -1;
    // With duplicate IDs, the last match is kept.
    for (size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].ID == agentID) index = static_cast<int>(i);
    }
    if (index < 0) return;
    platform::unique_hmenu menu(CreatePopupMenu());
    if (!menu) return;
    // Each item's command id comes from the catalogue index and the action; its caption comes from
    // the action's words.
    const auto append = [&](AgentAction action, bool grey) {
        AppendMenuW(menu.get(), MF_STRING | (grey ? MF_GRAYED : 0u),
                    static_cast<UINT_PTR>(actionCommandId(index, action)),
                    platform::utf16(actionWords(action).caption).c_str());
    };
    for (const AgentActionWords& words : agentActions()) {
        if (words.place != ActionPlace::rowMenu) continue;
        if (words.action == AgentAction::launchInFolder ||
            words.action == AgentAction::openSettingsFolder)
            continue;  // after the others, below
        // Nothing to take out of, or to check for, an agent that is not connected.
        const bool grey = (words.action == AgentAction::disconnect ||
                           words.action == AgentAction::checkConnection) &&
                          !row->connected;
        append(words.action, grey);
    }
    // Starting in a folder: asked for, or one of the agent's recent folders (the
    // whole path shows on the activity line while its item is highlighted).
    menuFolders_.clear();
    const Agent& record = catalogue[static_cast<size_t>(index)];
    if (isCommandLineAgent(record)) {
        // The launch-in-folder item and every recent folder are greyed exactly when the row's
        // launch button is disabled.
        const bool canLaunch = IsWindowEnabled(row->launch) != FALSE;
        AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
        append(AgentAction::launchInFolder, !canLaunch);
        const std::vector<std::string> recent = agents::recentLaunchFolders(agentID);
        for (size_t k = 0; k < recent.size(); ++k) {
            const int id = recentFolderMenuId(index, static_cast<int>(k));
            menuFolders_[id] = recent[k];
            AppendMenuW(menu.get(), MF_STRING | (canLaunch ? 0u : MF_GRAYED),
                        static_cast<UINT_PTR>(id),
                        platform::utf16(recentFolderItemText(recent[k])).c_str());
        }
    }
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    append(AgentAction::openSettingsFolder, false);

    RECT button{};
    GetWindowRect(row->more, &button);
    // TPM_RETURNCMD makes the choice come back as the return value, 0 when the menu is dismissed,
    // instead of as a WM_COMMAND.
    const int chosen =
        static_cast<int>(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, button.left,
                                        button.bottom, 0, hwnd_, nullptr));
    // The activity line is put back first, so anything the chosen action shows lands after it and
    // is not overwritten.
    restoreActivityAfterMenu();
    const auto folder = menuFolders_.find(chosen);
    if (folder != menuFolders_.end()) {
        // The path is copied before the map is cleared, because clearing would destroy the string
        // the iterator points to.
        const std::string chosenFolder = folder->second;
        menuFolders_.clear();
        // Checked again: the menu ran its own message loop, and meanwhile the window may have been
        // closed or the row made busy.
        if (!closing_ && !agentBusy(agentID))
            beginAgentAction(record, AgentAction::launch, nullptr, chosenFolder);
        return;
    }
    menuFolders_.clear();
    // Any other id is one of the row's action commands, looked up in agentButtons_.
    const auto entry = agentButtons_.find(chosen);
    if (entry != agentButtons_.end()) {
        const AgentButton choice = entry->second;  // a copy: the action may outlive this lookup
        startAgentAction(choice.agentID, choice.action);
    }
}

}  // namespace tovi::client
