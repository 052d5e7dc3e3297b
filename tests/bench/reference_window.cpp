// The reference for the Client's start: a program that only opens an empty
// window of the Client's size and waits for messages. Its phase-marked build marks
// the same start-up phases as the Client's (client/start_trace.h).
#include <windows.h>

#include "client/start_trace.h"

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using tovi::client::markStartPhase;
    markStartPhase("entry");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"ToviBenchReferenceWindow";
    if (!RegisterClassExW(&wc)) return 1;
    markStartPhase("palette, class");
    HWND window =
        CreateWindowExW(0, wc.lpszClassName, L"reference", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        80, 50, 1120, 840, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    markStartPhase("window");
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    markStartPhase("shown, painted");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
