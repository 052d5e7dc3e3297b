// Fitting the page to the screen: the work area the window must lie in, the
// vertical scrolling of a page taller than the client area (scroll bar, wheel,
// Page Up/Down, the focused control kept in view) and the measuring of the wrapped
// labels the layout makes room for.
#include <algorithm>
#include <climits>

#include "build_settings.h"
#include "client/main_window.h"
#include "client/window_text.h"
#include "core/account/account_view.h"
#include "core/window/shortened_text.h"
#include "platform/handles.h"
#include "platform/utf16.h"

namespace tovi::client {

namespace {

// Scrolled by one line of the scroll bar's arrows, in 96-DPI units.
constexpr int kScrollLine = 40;
// Room kept around a control scrolled into view.
constexpr int kFocusMargin = 12;

}  // namespace

Edges MainWindow::workArea() const {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return {};
    return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

void MainWindow::fitToWorkArea() {
    const Edges r = initialWindowRect(dpi_, workArea());
    RECT now{};
    GetWindowRect(hwnd_, &now);
    if (Edges{now.left, now.top, now.right, now.bottom} == r) return;
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int MainWindow::textHeight(std::string_view text, int role, UINT align, int width) const {
    if (width <= 0 || text.empty()) return 0;
    const std::wstring wide = platform::utf16(text);
    platform::WindowDC dc(hwnd_);
    if (!dc.get()) return 0;
    platform::SelectScope font(dc.get(), theme_.font(role));
    RECT box{0, 0, width, 0};
    // The flags a wrapping label draws its text with.
    DrawTextW(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | align);
    return box.bottom - box.top;
}

int MainWindow::wrappedTextHeight(HWND label, int role, UINT align, int width) const {
    if (!label) return 0;
    return textHeight(getText(label), role, align, width);
}

int MainWindow::labelTextHeight(HWND label, int width) const {
    const auto role = fontRoles_.find(label);
    if (role == fontRoles_.end()) return 0;
    return wrappedTextHeight(label, role->second, DT_LEFT, width);
}

void MainWindow::fitKeyDetail(int width) const {
    // Two lines at most: a name too long even for them is cut short, and the
    // key's end after it stays in sight.
    const int lines = 2 * textHeight("Ag", fontSmall, DT_LEFT, width);
    const std::string shown =
        shortenedToFit(keyDetailText_, kDetailSeparator, [&](std::string_view candidate) {
            return textHeight(candidate, fontSmall, DT_LEFT, width) <= lines;
        });
    if (getText(keyDetailLabel_) != shown) setText(keyDetailLabel_, shown);
}

LayoutInput MainWindow::layoutInput() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    LayoutInput in{client.right - client.left, client.bottom - client.top, dpi_,
                   static_cast<int>(agentRows_.size()), scrollOffset_};
    in.warningShown = shownWarning_.alert != AccountAlert::none;
    in.staleShown = staleShown_;
    in.inlineActionShown = keyUpdateOffered_;
    const UpdateBand update = updateBand(updateState_, settings::kClientVersion);
    in.updateShown = update.shown;
    in.updateNotesShown = update.shown && !update.notes.empty();
    in.checkUpdatesShown = updateKey_.has_value();
    // The widths do not depend on the heights: one pass finds them.
    const auto widths = layoutClient(in);
    if (!widths) return in;
    in.inlineTextHeight =
        wrappedTextHeight(inlineLabel_, fontSmall, DT_LEFT, widths->inlineMessage.width);
    in.activityTextHeight =
        wrappedTextHeight(activityLabel_, fontSmall, DT_RIGHT, widths->activity.width);
    fitKeyDetail(widths->keyDetail.width);
    in.titleTextHeight = labelTextHeight(titleLabel_, widths->title.width);
    in.keyHintTextHeight = labelTextHeight(keyHintLabel_, widths->keyHint.width);
    in.keyStateTextHeight = labelTextHeight(keyStateLabel_, widths->keyState.width);
    in.keyDetailTextHeight = labelTextHeight(keyDetailLabel_, widths->keyDetail.width);
    in.appsHintTextHeight = labelTextHeight(appsHintLabel_, widths->appsHint.width);
    const HWND figures[] = {balanceLabel_, spentLabel_, limitLabel_, expiryLabel_};
    for (size_t j = 0; j < 4; ++j) {
        in.figureTextHeight = std::max(in.figureTextHeight,
                                       labelTextHeight(figures[j], widths->metricValues[j].width));
    }
    for (size_t i = 0; i < agentRows_.size() && i < widths->rows.size(); ++i) {
        in.rowStatusTextHeight =
            std::max(in.rowStatusTextHeight,
                     labelTextHeight(agentRows_[i].status, widths->rows[i].status.width));
    }
    return in;
}

std::optional<ClientLayout> MainWindow::placePage() {
    std::optional<ClientLayout> placed;
    // Showing or hiding the scroll bar narrows or widens the client area; lay out
    // again for the new width (the page's height does not depend on it but for
    // the messages' wrapping, so this settles at once).
    for (int pass = 0; pass < 3; ++pass) {
        const LayoutInput in = layoutInput();
        placed = layoutClient(in);
        if (!placed) return placed;
        scrollOffset_ = placed->scrollOffset;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = placed->pageHeight - 1;
        info.nPage = static_cast<UINT>(in.height);
        info.nPos = scrollOffset_;
        SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
        RECT after{};
        GetClientRect(hwnd_, &after);
        laidOutWidth_ = in.width;
        laidOutHeight_ = in.height;
        if (after.right - after.left == in.width && after.bottom - after.top == in.height) break;
    }
    return placed;
}

void MainWindow::relayoutForMessages() {
    if (!layout_) return;
    const auto wanted = layoutClient(layoutInput());
    if (!wanted || boxesInCreationOrder(*wanted) != boxesInCreationOrder(*layout_)) {
        layoutControls();
    }
}

void MainWindow::scrollTo(int offset) {
    if (!layout_) return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    offset =
        std::clamp(offset, 0, std::max(0, layout_->pageHeight - static_cast<int>(client.bottom)));
    if (offset == scrollOffset_) return;
    scrollOffset_ = offset;
    layoutControls();
}

void MainWindow::scrollIntoView(HWND control) {
    if (!layout_ || !control || GetParent(control) != hwnd_) return;
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    // A row's button brings its whole row, name and state included.
    for (size_t i = 0; i < agentRows_.size() && i < layout_->rowEdges.size(); ++i) {
        const AgentRow& row = agentRows_[i];
        for (HWND part : {row.name, row.status, row.connect, row.launch, row.install, row.more}) {
            if (part == control) {
                r.top = std::min<LONG>(r.top, layout_->rowEdges[i].top);
                r.bottom = std::max<LONG>(r.bottom, layout_->rowEdges[i].bottom);
            }
        }
    }
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int margin = scale(kFocusMargin);
    int top = r.top - margin;
    // The key card's controls bring the header with them: the page's top.
    if (r.bottom <= layout_->keyCard.bottom) top = -scrollOffset_;
    const int bottom = r.bottom + margin;
    if (top < 0) {
        scrollTo(scrollOffset_ + top);
    } else if (bottom > client.bottom) {
        scrollTo(scrollOffset_ + std::min(top, bottom - static_cast<int>(client.bottom)));
    }
}

void MainWindow::keepFocusInView() {
    HWND focus = GetFocus();
    if (focus == lastFocus_) return;
    lastFocus_ = focus;
    scrollIntoView(focus);
}

bool MainWindow::scrollByKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !hwnd_) return false;
    if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (msg.wParam) {
        case VK_NEXT:
            SendMessageW(hwnd_, WM_VSCROLL, SB_PAGEDOWN, 0);
            return true;
        case VK_PRIOR:
            SendMessageW(hwnd_, WM_VSCROLL, SB_PAGEUP, 0);
            return true;
        case VK_HOME:
            if (!control) return false;
            SendMessageW(hwnd_, WM_VSCROLL, SB_TOP, 0);
            return true;
        case VK_END:
            if (!control) return false;
            SendMessageW(hwnd_, WM_VSCROLL, SB_BOTTOM, 0);
            return true;
        default:
            return false;
    }
}

LRESULT MainWindow::onVScroll(WPARAM wParam) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd_, SB_VERT, &info);
    const int line = scale(kScrollLine);
    const int page = std::max(line, static_cast<int>(info.nPage) - line);
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
            scrollTo(scrollOffset_ - line);
            break;
        case SB_LINEDOWN:
            scrollTo(scrollOffset_ + line);
            break;
        case SB_PAGEUP:
            scrollTo(scrollOffset_ - page);
            break;
        case SB_PAGEDOWN:
            scrollTo(scrollOffset_ + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            scrollTo(info.nTrackPos);
            break;
        case SB_TOP:
            scrollTo(0);
            break;
        case SB_BOTTOM:
            scrollTo(INT_MAX / 2);
            break;
        default:
            break;
    }
    return 0;
}

LRESULT MainWindow::onMouseWheel(WPARAM wParam) {
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    RECT client{};
    GetClientRect(hwnd_, &client);
    // One notch scrolls the system's number of lines, or a page.
    const int perNotch = lines == WHEEL_PAGESCROLL
                             ? std::max(scale(kScrollLine), static_cast<int>(client.bottom))
                             : static_cast<int>(lines) * scale(kScrollLine) / 2;
    scrollTo(scrollOffset_ - delta * perNotch / WHEEL_DELTA);
    return 0;
}

}  // namespace tovi::client
