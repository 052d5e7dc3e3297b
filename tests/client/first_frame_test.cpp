// Work put off until the first frame runs only once every shown window is painted.
#include "client/first_frame.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tovi::client {
namespace {

constexpr wchar_t kClass[] = L"ToviFirstFrameTestWindow";
int paints = 0;

LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        ++paints;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void CALLBACK giveUp(HWND, UINT, UINT_PTR, DWORD) {
    PostQuitMessage(1);
}

TEST(AfterFirstFrameTest, WorkRunsWhenTheShownParentAndChildrenArePainted) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = countingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ASSERT_TRUE(RegisterClassExW(&wc));
    HWND parent = CreateWindowExW(0, kClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 400,
                                  300, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE, 10 + 100 * i, 10, 80,
                                      40, parent, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(children[i], nullptr);
    }
    ShowWindow(parent, SW_SHOW);  // painting is left to the message loop

    bool ran = false, paintPending = true;
    int paintsBefore = 0;
    afterFirstFrame([&] {
        ran = true;
        paintsBefore = paints;
        paintPending = GetUpdateRect(parent, nullptr, FALSE) ||
                       GetUpdateRect(children[0], nullptr, FALSE) ||
                       GetUpdateRect(children[1], nullptr, FALSE);
        PostQuitMessage(0);
    });
    const UINT_PTR limit = SetTimer(nullptr, 0, 10000, giveUp);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    KillTimer(nullptr, limit);

    EXPECT_TRUE(ran);
    EXPECT_FALSE(paintPending);
    EXPECT_GE(paintsBefore, 3);  // the parent and both children
    DestroyWindow(parent);
    UnregisterClassW(kClass, wc.hInstance);
}

}  // namespace
}  // namespace tovi::client
