// A program that is not the Client but shows a window of the Client's class, and
// writes one line to a log for each request the window gets: "close" for
// WM_CLOSE, "front" for the Client's come-to-front message.
//
//   window_of_client_class.exe LOG [stubborn]
//
// Closed by WM_CLOSE unless "stubborn", which stays as a Client does while an agent
// action runs. Either way it ends by itself after two minutes. Its window stands
// above every other, so that it is the first of its class a search meets.
#include <windows.h>

#include <cstdio>
#include <string>

#include "client/ids.h"

namespace {

std::wstring logFile;
bool stubborn = false;
constexpr UINT_PTR kLifeTimer = 1;
constexpr UINT kLifeMs = 120000;

void record(const char* line) {
    FILE* log = _wfopen(logFile.c_str(), L"ab");
    if (!log) return;
    std::fputs(line, log);
    std::fputs("\n", log);
    std::fclose(log);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            record("close");
            if (!stubborn) DestroyWindow(window);
            return 0;
        case tovi::client::kComeToFrontMessage:
            record("front");
            return 1;
        case WM_TIMER:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    if (__argc < 2) return 2;
    logFile = __wargv[1];
    stubborn = __argc > 2 && std::wstring(__wargv[2]) == L"stubborn";
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = tovi::client::kMainWindowClass;
    if (!RegisterClassW(&wc)) return 3;
    HWND window =
        CreateWindowExW(WS_EX_TOPMOST, tovi::client::kMainWindowClass, L"tovi.hub",
                        WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, nullptr, nullptr, instance, nullptr);
    if (!window) return 4;
    ShowWindow(window, SW_SHOW);
    SetTimer(window, kLifeTimer, kLifeMs, nullptr);
    record("shown");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
