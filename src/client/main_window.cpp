// The window's creation, its window procedure and the routing of commands.
#include "client/main_window.h"

#include <objbase.h>
#include <shellapi.h>

#include "account/key_store.h"
#include "build_settings.h"
#include "client/background.h"
#include "client/icon.h"
#include "client/ids.h"
#include "client/start_trace.h"
#include "client/ui_queue.h"
#include "client/window_text.h"
#include "core/account/personal_key.h"
#include "core/programs/agent_catalogue.h"
#include "platform/utf16.h"

namespace tovi::client {

namespace {

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr wchar_t kPasswordChar = 0x25CF;
constexpr char kPurchaseFailedText[] = "Не удалось открыть Telegram. Напишите продавцу: @tamrisel";

void message(HWND owner, std::string_view text, UINT style) {
    MessageBoxW(owner, platform::utf16(text).c_str(), kWindowTitle, style);
}

// GetDpiForWindow exists from Windows 10 1607 on.
unsigned windowDPI(HWND window) {
    if (!window) return kBaseDpi;
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (!getDpi) return kBaseDpi;
    const UINT dpi = getDpi(window);
    return dpi < kBaseDpi ? kBaseDpi : dpi;
}

// The DPI a new window on the main monitor gets: the system's. GetDpiForSystem
// exists from Windows 10 1607 on.
unsigned systemDPI() {
    using GetDpiForSystemFn = UINT(WINAPI*)();
    const auto getDpi = reinterpret_cast<GetDpiForSystemFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForSystem")));
    if (!getDpi) return kBaseDpi;
    const UINT dpi = getDpi();
    return dpi < kBaseDpi ? kBaseDpi : dpi;
}

Edges mainWorkArea() {
    RECT work{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return {};
    return {work.left, work.top, work.right, work.bottom};
}

}  // namespace

MainWindow::MainWindow() {
    theme_.createPaints();
}

bool MainWindow::create(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = theme_.brushWindow();
    wc.lpszClassName = kMainWindowClass;
    if (!RegisterClassExW(&wc)) {
        message(nullptr, "Не удалось зарегистрировать окно tovi.hub.", MB_ICONERROR);
        return false;
    }
    markStartPhase("palette, class");
    // Made at the size designed for the DPI and work area of the main monitor,
    // where it opens, so that it needs no resizing before it is shown.
    dpi_ = systemDPI();
    const Edges r = initialWindowRect(dpi_, mainWorkArea());
    // The object rides along as the creation parameter, so that the messages sent
    // during creation (the minimum size among them) already reach it. Dropped files
    // are accepted by style (a folder dropped on a row starts its agent there), as
    // DragAcceptFiles would, without loading the shell before the window shows.
    HWND window = CreateWindowExW(WS_EX_ACCEPTFILES, kMainWindowClass, kWindowTitle, kWindowStyle,
                                  r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                                  nullptr, instance, this);
    markStartPhase("window");
    if (!window) {
        message(nullptr, "Не удалось создать главное окно tovi.hub.", MB_ICONERROR);
        return false;
    }
    attachUIQueue(hwnd_);
    dpi_ = windowDPI(hwnd_);
    // Where the window's monitor has another DPI or work area: the size designed
    // for those.
    fitToWorkArea();
    theme_.recreateFonts(dpi_);
    markStartPhase("fonts");
    LayoutInput planned = layoutInput();
    planned.rowCount = static_cast<int>(allAgents().size());
    if (const auto first = layoutClient(planned)) plannedBoxes_ = boxesInCreationOrder(*first);
    createControls();
    plannedBoxes_.clear();
    markStartPhase("controls");
    layoutControls();
    markStartPhase("layout");
    return true;
}

void MainWindow::loadStoredKeyIntoPanel() {
    Result<std::string> stored = account::loadKey();
    storedKey_ = stored ? *stored : std::string();
    if (storedKey_.empty()) {
        setText(keyStateLabel_, "Ключ не подключён");
        return;
    }
    setText(keyEdit_, storedKey_);
    setText(keyStateLabel_, "Проверяю сохранённый ключ…");
    setKeyDetail(maskKey(storedKey_));
}

void MainWindow::show() {
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    if (keyEdit_) SetFocus(keyEdit_);
}

void MainWindow::loadIconsAsync() {
    startTask(TaskKind::abandonable, [this] {
        ensureIconFile();
        // One image for the title bar and one for the task switcher, each sharp at its size.
        HICON big = loadIcon(GetSystemMetrics(SM_CXICON));
        HICON small = loadIcon(GetSystemMetrics(SM_CXSMICON));
        markStartPhase("icon written, decoded (task)");
        postUI([this, big, small] {
            bigIcon_.reset(big);
            smallIcon_.reset(small);
            if (big) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
            if (small) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
            markStartPhase("icon set");
        });
    });
}

void MainWindow::refreshStoredKeyStatus() {
    if (!storedKey_.empty()) startRefreshStatus(storedKey_);
}

int MainWindow::runMessageLoop() {
    MSG msg{};
    int got = 0;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        if (scrollByKey(msg)) continue;
        // Tab, Shift+Tab, Enter and Space as in a dialog box.
        if (!hwnd_ || !IsDialogMessageW(hwnd_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (hwnd_) keepFocusInView();
    }
    return got == 0 ? static_cast<int>(msg.wParam) : 0;
}

LRESULT CALLBACK MainWindow::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // One line per message.
    // clang-format off
    switch (msg) {
        case WM_CLOSE: return self->onClose();
        case WM_DESTROY: return self->onDestroy();
        case WM_SIZE: return self->onSize(lParam);
        case WM_PAINT: return self->onPaint();
        case WM_GETMINMAXINFO: return self->onGetMinMaxInfo(lParam);
        case WM_DRAWITEM: return self->onDrawItem(wParam, lParam);
        case WM_COMMAND: return self->onCommand(wParam);
        case WM_CTLCOLOREDIT: return self->onCtlColorEdit(wParam);
        case WM_CTLCOLORSTATIC: return self->onCtlColorStatic(wParam, lParam);
        case WM_DPICHANGED: return self->onDpiChanged(wParam, lParam);
        case WM_ACTIVATE: return self->onActivate(wParam, lParam);
        case kUiQueueMessage: return self->onUiQueue();
        case WM_VSCROLL: return self->onVScroll(wParam);
        case WM_MOUSEWHEEL: return self->onMouseWheel(wParam);
        case WM_TIMER: return self->onTimer(wParam);
        case WM_DROPFILES: return self->onDropFiles(wParam);
        case WM_MENUSELECT: return self->onMenuSelect(wParam, lParam);
        case kComeToFrontMessage: return self->onComeToFront();
        default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // clang-format on
}

LRESULT MainWindow::onDestroy() {
    // From here on late results are dropped instead of reaching destroyed controls.
    detachUIQueue();
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    theme_.destroy();
    PostQuitMessage(0);
    return 0;
}

LRESULT MainWindow::onSize(LPARAM lParam) {
    // Showing the window reports the size it was laid out for at creation: its
    // controls are in place already, and laying them out again would only repeat
    // the work (and paint every control twice on the way to the first frame).
    const bool sameSize =
        layout_ && LOWORD(lParam) == laidOutWidth_ && HIWORD(lParam) == laidOutHeight_;
    if (hwnd_ && !sameSize) layoutControls();
    return 0;
}

LRESULT MainWindow::onPaint() {
    paintPremiumWindow();
    return 0;
}

LRESULT MainWindow::onGetMinMaxInfo(LPARAM lParam) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (info) {
        const Edges work = workArea();
        const TrackingSize minimum =
            minimumTrackingSize(dpi_, work.right - work.left, work.bottom - work.top);
        info->ptMinTrackSize.x = minimum.width;
        info->ptMinTrackSize.y = minimum.height;
    }
    return 0;
}

LRESULT MainWindow::onDrawItem(WPARAM wParam, LPARAM lParam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item && drawPremiumButton(*item)) return TRUE;
    return DefWindowProcW(hwnd_, WM_DRAWITEM, wParam, lParam);
}

LRESULT MainWindow::onCommand(WPARAM wParam) {
    const int id = LOWORD(wParam);
    switch (id) {
        case IDOK:
            pressFocusedControl();
            break;
        case kConnectKeyId:
            startConnectKey();
            break;
        case kRefreshId: {
            const std::string key = currentKey();
            if (key.empty()) {
                showInline("Введите ключ доступа, чтобы проверить его.", true);
            } else {
                startRefreshStatus(key);
            }
            break;
        }
        case kShowKeyId:
            toggleKeyShown();
            break;
        case kCloseWindowId:
            SendMessageW(hwnd_, WM_CLOSE, 0, 0);
            break;
        case kTelegramId:
        case kWarningActionId:
            openPurchasePage();
            break;
        case kUpdateKeysId:
            startKeyUpdate();
            break;
        case kCheckUpdatesId:
            startUpdateCheck(CheckOrigin::manual);
            break;
        case kUpdateActionId:
            pressUpdateAction();
            break;
        default: {
            const auto entry = agentButtons_.find(id);
            if (entry == agentButtons_.end()) break;
            const AgentButton button = entry->second;
            if (button.action == AgentAction::more) {
                showAgentMenu(button.agentID);
            } else {
                startAgentAction(button.agentID, button.action);
            }
            break;
        }
    }
    return 0;
}

LRESULT MainWindow::onCtlColorEdit(WPARAM wParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, kColorText);
    SetBkColor(dc, kColorCard);
    return reinterpret_cast<LRESULT>(theme_.brushCard());
}

LRESULT MainWindow::onCtlColorStatic(WPARAM wParam, LPARAM lParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    StaticVisual visual{theme_.brushWindow(), kColorWindow, kColorText};
    const auto found = staticVisuals_.find(reinterpret_cast<HWND>(lParam));
    if (found != staticVisuals_.end()) visual = found->second;
    SetTextColor(dc, visual.fg);
    SetBkColor(dc, visual.bg);
    return reinterpret_cast<LRESULT>(visual.brush);
}

LRESULT MainWindow::onDpiChanged(WPARAM wParam, LPARAM lParam) {
    const unsigned dpi = LOWORD(wParam);
    if (dpi >= kBaseDpi) dpi_ = dpi;
    if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    theme_.recreateFonts(dpi_);
    applyFonts();
    layoutControls();
    return 0;
}

LRESULT MainWindow::onActivate(WPARAM wParam, LPARAM lParam) {
    // Keep the keyboard focus on the control that had it when the user comes back.
    if (LOWORD(wParam) == WA_INACTIVE) {
        focusBeforeDeactivation_ = GetFocus();
        return DefWindowProcW(hwnd_, WM_ACTIVATE, wParam, lParam);
    }
    // Figures older than a few minutes are refreshed when the user comes back.
    refreshAutomatically(RefreshTrigger::activated);
    HWND target = focusBeforeDeactivation_;
    if (!target || !IsWindowEnabled(target) || GetParent(target) != hwnd_) target = keyEdit_;
    if (target && IsWindowEnabled(target)) {
        SetFocus(target);
        return 0;
    }
    return DefWindowProcW(hwnd_, WM_ACTIVATE, wParam, lParam);
}

LRESULT MainWindow::onUiQueue() {
    drainUIQueue();
    return 0;
}

void MainWindow::pressFocusedControl() {
    // Enter: in the entry box it connects the key; on a button it presses it.
    HWND focus = GetFocus();
    if (!focus) return;
    if (focus == keyEdit_) {
        startConnectKey();
        return;
    }
    if (buttonKinds_.count(focus) && IsWindowEnabled(focus)) {
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                     reinterpret_cast<LPARAM>(focus));
    }
}

void MainWindow::toggleKeyShown() {
    const bool wasShown = keyShown_;
    keyShown_ = !keyShown_;
    SendMessageW(keyEdit_, EM_SETPASSWORDCHAR, wasShown ? kPasswordChar : 0, 0);
    // The edit control repaints with its new character only when told to.
    InvalidateRect(keyEdit_, nullptr, TRUE);
    setText(showKeyButton_, keyShown_ ? "Скрыть" : "Показать");
}

void MainWindow::openPurchasePage() {
    showInline("Открываю Telegram продавца · @tamrisel", false);
    // The shell starts the browser, or waits for a handler that answers late: not on
    // the window's thread. A page the user asked for still opens after a close.
    const bool started = startTask(TaskKind::finishBeforeExit, [this] {
        // The shell may hand the address to a handler activated through COM.
        const HRESULT com =
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, L"open", platform::utf16(settings::kPurchaseUrl).c_str(),
                          nullptr, nullptr, SW_SHOWNORMAL));
        if (SUCCEEDED(com)) CoUninitialize();
        if (result <= 32) postUI([this] { showInline(kPurchaseFailedText, true); });
    });
    if (!started) showInline(kPurchaseFailedText, true);
}

}  // namespace tovi::client
