// A small window for proving the UI driver before it drives the real programs:
// an entry box, buttons, a popup menu, a message box and a label that reports
// what happened, plus the environment and folder the program was started with.
#include <windows.h>

#include <string>

namespace {

// Class the driver's tests can search for with topWindows and this process's ID.
constexpr wchar_t kClassName[] = L"ToviDriverTestWindow";
// Child-control IDs, shared with the tests that look controls up by ID; kResultId is the label
// every action writes its outcome to.
constexpr int kEntryId = 101;
constexpr int kEchoButtonId = 102;
constexpr int kResultId = 103;
constexpr int kMenuButtonId = 104;
constexpr int kAskButtonId = 105;
constexpr int kStartInfoId = 106;
constexpr int kCloseButtonId = 107;
// Passed to PostQuitMessage and returned from wWinMain, so a test's waitForExit sees 3 after a
// normal close.
constexpr int kExitCode = 3;

// Every control is 360 by 24 pixels at x = 10 and the given y; the ID travels in the HMENU
// argument, as child windows require.
HWND control(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id, int y) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, y, 360, 24, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

// Empty when the variable is missing or does not fit: GetEnvironmentVariableW returns 0, or the
// size it needs, 1024 or more.
std::wstring variable(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

void setResult(HWND window, const std::wstring& text) { SetDlgItemTextW(window, kResultId, text.c_str()); }

void onCommand(HWND window, int id) {
    switch (id) {
        case kEchoButtonId: {
            wchar_t typed[256] = {};
            GetDlgItemTextW(window, kEntryId, typed, 256);
            setResult(window, std::wstring(L"нажато: ") + typed);
            break;
        }
        case kMenuButtonId: {
            HMENU menu = CreatePopupMenu();
            AppendMenuW(menu, MF_STRING, 11, L"Первый");
            AppendMenuW(menu, MF_STRING, 12, L"Второй");
            AppendMenuW(menu, MF_STRING, 13, L"Третий");
            RECT r;
            GetWindowRect(GetDlgItem(window, kMenuButtonId), &r);
            // TPM_RETURNCMD returns the chosen ID, 11 to 13, or 0 when the menu is dismissed;
            // TPM_NONOTIFY keeps it from also sending WM_COMMAND.
            const UINT chosen = static_cast<UINT>(
                TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, r.left, r.bottom, 0, window, nullptr));
            DestroyMenu(menu);
            setResult(window, L"пункт " + std::to_wstring(chosen));
            break;
        }
        case kAskButtonId: {
            const int answer = MessageBoxW(window, L"Продолжить проверку?", L"Проверка", MB_YESNO | MB_ICONQUESTION);
            // Any result other than Yes or No shows ?.
            setResult(window, answer == IDYES ? L"да" : answer == IDNO ? L"нет" : L"?");
            break;
        }
        case kCloseButtonId:
            // Posted, so the button's handler returns before WM_CLOSE destroys the window.
            PostMessageW(window, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            control(window, L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, kEntryId, 10);
            control(window, L"BUTTON", L"Повторить", BS_PUSHBUTTON | WS_TABSTOP, kEchoButtonId, 40);
            control(window, L"STATIC", L"", SS_LEFT, kResultId, 70);
            control(window, L"BUTTON", L"Меню", BS_PUSHBUTTON | WS_TABSTOP, kMenuButtonId, 100);
            control(window, L"BUTTON", L"Спросить", BS_PUSHBUTTON | WS_TABSTOP, kAskButtonId, 130);
            wchar_t folder[MAX_PATH] = {};
            GetCurrentDirectoryW(MAX_PATH, folder);
            // Probe variable, APPDATA and current folder joined with |, so a test can check the
            // environment and working folder a LaunchSpec gave.
            const std::wstring info = variable(L"TOVI_DRIVER_PROBE") + L"|" + variable(L"APPDATA") + L"|" + folder;
            control(window, L"STATIC", info.c_str(), SS_LEFT, kStartInfoId, 160);
            control(window, L"BUTTON", L"Закрыть", BS_PUSHBUTTON | WS_TABSTOP, kCloseButtonId, 190);
            return 0;
        }
        case WM_COMMAND:
            onCommand(window, LOWORD(wParam));
            return 0;
        case WM_KEYDOWN:
            // Reports the virtual-key code, as posted by the driver's pressKey.
            setResult(window, L"клавиша " + std::to_wstring(wParam));
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            // A fixed-colour band below the controls gives screenshot tests known pixels to find.
            RECT band{0, 230, 400, 260};
            HBRUSH accent = CreateSolidBrush(RGB(0xCD, 0x52, 0x14));
            FillRect(dc, &band, accent);
            DeleteObject(accent);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(kExitCode);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    // A failed registration or window creation exits with 1, distinct from kExitCode.
    if (!RegisterClassExW(&wc)) return 1;
    HWND window = CreateWindowExW(0, kClassName, L"Окно проверки", WS_OVERLAPPEDWINDOW, 40, 40, 420, 320, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The WM_QUIT message's wParam carries kExitCode.
    return static_cast<int>(msg.wParam);
}
