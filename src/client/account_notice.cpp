// The account warning in its band above the key card, with the button that opens
// the seller's page, the warning colour of the figure it concerns, and the note
// beside figures that a failed automatic refresh left in place.
#include <optional>

#include "client/ids.h"
#include "client/main_window.h"
#include "client/window_text.h"
#include "platform/handles.h"
#include "platform/local_clock.h"

namespace tovi::client {

namespace {

void moveOrHide(HWND control, const Box& b, bool shown) {
    if (!control) return;
    if (shown) MoveWindow(control, b.x, b.y, b.width, b.height, TRUE);
    ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

}  // namespace

void MainWindow::createAccountNotice() {
    warningLabel_ = createStatic("", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_CENTERIMAGE,
                                 fontStrong, true, kColorWarning);
    warningButton_ = createButton("Пополнить баланс", kWarningActionId, ButtonKind::secondary);
    staleLabel_ =
        createStatic("", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, fontSmall, true, kColorMuted);
    for (HWND control : {warningLabel_, warningButton_, staleLabel_}) {
        if (control) ShowWindow(control, SW_HIDE);
    }
    // Made last, so that the creation order the layout follows stays as it was, but
    // the band stands above the key card: Tab and a screen reader reach it there,
    // right after the header, by the z-order.
    HWND above = versionLabel_;
    for (HWND control : {warningLabel_, warningButton_}) {
        if (!control) continue;
        SetWindowPos(control, above ? above : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        above = control;
    }
}

void MainWindow::placeAccountNotice(const ClientLayout& L) {
    const bool warned = shownWarning_.alert != AccountAlert::none;
    // A hidden button with the keyboard leaves Tab nothing to move from, as a disabled one.
    if (!warned) {
        const HWND leaving[] = {warningButton_};
        handFocusOn(leaving);
    }
    moveOrHide(warningLabel_, L.warningText, warned);
    moveOrHide(warningButton_, L.warningAction, warned);
    moveOrHide(staleLabel_, L.staleNote, staleShown_);
}

void MainWindow::paintAccountNotice(HDC dc) {
    if (!layout_ || shownWarning_.alert == AccountAlert::none) return;
    const Edges& band = layout_->warningBand;
    const int corner = scale(16);
    {
        platform::SelectScope brush(dc, theme_.brushCard());
        platform::SelectScope pen(dc, theme_.penWarning());
        RoundRect(dc, band.left, band.top, band.right, band.bottom, corner, corner);
    }
    // A bar at the band's left edge, as the title has its accent bar.
    platform::SelectScope brush(dc, theme_.brushWarning());
    platform::SelectScope pen(dc, theme_.penWarning());
    RoundRect(dc, band.left, band.top, band.left + scale(6), band.bottom, scale(6), scale(6));
}

void MainWindow::recolourFigures(bool greyed) {
    const COLORREF normal = greyed ? kColorMuted : kColorText;
    const AlertFigure figure = shownWarning_.figure;
    const struct {
        HWND label;
        bool warned;
    } figures[] = {{balanceLabel_, figure == AlertFigure::balance},
                   {spentLabel_, false},
                   {limitLabel_, false},
                   {expiryLabel_, figure == AlertFigure::expiry}};
    for (const auto& f : figures) {
        setStaticVisual(f.label, theme_.brushCard(), kColorCard, f.warned ? kColorWarning : normal);
    }
}

void MainWindow::showAccountCard(const AccountCard& card) {
    const bool wasStale = staleShown_;
    staleShown_ = false;
    figuresShown_ = true;
    showWarning(card, wasStale);
}

void MainWindow::showWarning(const AccountCard& card, bool relayout) {
    const bool flash =
        flashForWarning(shownWarning_.alert, card.warning.alert, GetForegroundWindow() == hwnd_);
    const bool bandChanged =
        (shownWarning_.alert == AccountAlert::none) != (card.warning.alert == AccountAlert::none);
    shownWarning_ = card.warning;
    setText(warningLabel_, card.warning.text);
    setStaticVisual(warningLabel_, theme_.brushCard(), kColorCard, kColorWarning);
    if (!card.actionCaption.empty()) {
        setText(warningButton_, card.actionCaption);
        InvalidateRect(warningButton_, nullptr, FALSE);
    }
    recolourFigures(staleShown_);
    if (bandChanged || relayout) layoutControls();
    if (flash) {
        // Until the user brings the window to the front.
        FLASHWINFO info{};
        info.cbSize = sizeof info;
        info.hwnd = hwnd_;
        info.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
        FlashWindowEx(&info);
    }
}

void MainWindow::ageShownWarning() {
    if (!figuresShown_ || !figuresReply_) return;
    const std::optional<AccountCard> card = cardAtLaterMoment(
        *figuresReply_, figuresKey_, shownWarning_, utcSecondsNow(), platform::localTimeOf);
    if (!card) return;
    // The balance figure follows the warning beside it (a key without a limit), and
    // the state line a key that has ended meanwhile.
    setFigure(balanceLabel_, card->view.balance);
    showStateLine(card->view.state.text, card->view.state.tone == PanelTone::error);
    relayoutForMessages();
    showWarning(*card, false);
}

void MainWindow::showStaleFigures(const std::string& reason) {
    const bool wasStale = staleShown_;
    staleShown_ = true;
    setText(staleLabel_, updatedAtText(figuresTime_, platform::localTimeNow()) +
                             " · обновить не удалось, показаны прежние данные");
    recolourFigures(true);
    showInline("Не удалось обновить данные: " + reason, true);
    if (!wasStale) layoutControls();
}

void MainWindow::clearAccountNotice() {
    const bool hadBand = shownWarning_.alert != AccountAlert::none;
    const bool wasStale = staleShown_;
    shownWarning_ = {};
    staleShown_ = false;
    figuresShown_ = false;
    figuresReply_.reset();
    recolourFigures(false);
    if (hadBand || wasStale) layoutControls();
}

}  // namespace tovi::client
