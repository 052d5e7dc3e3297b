#pragma once
// Drives a real program from outside, as a user would: starts it with its own
// environment, finds its windows and controls, reads and types text, presses
// buttons and keys, answers message boxes and popup menus, and takes screenshots.
// Every wait polls a condition until a deadline; nothing sleeps a fixed time.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/error.h"
#include "platform/handles.h"

namespace tovi::uitest {

using std::chrono::milliseconds;

inline constexpr milliseconds kDefaultWait{10000};

// Message box buttons, as MessageBoxW numbers them.
inline constexpr int kButtonOk = IDOK;
inline constexpr int kButtonYes = IDYES;
inline constexpr int kButtonNo = IDNO;

// Polls condition until it holds (true) or the time is up (false).
bool waitUntil(const std::function<bool()>& condition, milliseconds timeout = kDefaultWait);

// The folder of the running test program, and the build folder above it (the
// nearest folder holding CMakeCache.txt).
std::filesystem::path testProgramFolder();
std::filesystem::path buildFolder();
// The Client as this build made it.
std::filesystem::path clientExecutable();
// A folder under the build folder for screenshots; created on first use.
std::filesystem::path screenshotFolder();

struct EnvVar {
    std::string name;
    std::string value;
};

// A fresh per-user profile below root: APPDATA, LOCALAPPDATA and USERPROFILE
// folders, created, and the variables that point a program at them.
std::vector<EnvVar> profileVariables(const std::filesystem::path& root);

struct LaunchSpec {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    // Added to the driver's own environment, replacing variables of the same
    // name (compared without letter case, as Windows does).
    std::vector<EnvVar> environment;
    std::filesystem::path workingFolder;  // empty: the driver's own
    // Ends everything the program started, too, when the Process ends it (a job
    // object). Off by default: some tests check that a command outlives the window.
    bool endTreeWithProcess = false;
};

// A started program. The destructor ends it if it still runs, so a failed test
// leaves nothing behind.
class Process {
public:
    static Result<Process> start(const LaunchSpec& spec);

    Process(Process&&) noexcept = default;
    Process& operator=(Process&&) noexcept = default;
    ~Process();

    DWORD id() const { return id_; }
    HANDLE handle() const { return process_.get(); }
    // The largest working set the process has had so far, in bytes.
    size_t peakWorkingSet() const;
    bool running() const;
    // The exit code, or nothing when the program still runs at the deadline.
    std::optional<DWORD> waitForExit(milliseconds timeout = kDefaultWait) const;
    void terminate();

private:
    Process() = default;
    platform::unique_handle process_;
    platform::unique_handle job_;
    DWORD id_ = 0;
};

// Top-level windows of a process with this class (any class when empty), visible or not.
std::vector<HWND> topWindows(DWORD processId, std::string_view className = {});
// Waits for a visible top-level window of the process with this class.
HWND waitForWindow(DWORD processId, std::string_view className, milliseconds timeout = kDefaultWait);

// Direct children of a window, in creation order.
std::vector<HWND> childControls(HWND parent);
std::vector<HWND> childControlsOfClass(HWND parent, std::string_view className);
HWND controlById(HWND parent, int id);

std::string className(HWND window);
// WM_GETTEXT across the process boundary, with a time limit: a hung program
// gives empty text instead of a hung test.
std::string text(HWND window);
// WM_SETTEXT, as a paste into an entry box would leave it (no keystrokes).
bool setText(HWND window, std::string_view value);
bool isEnabled(HWND window);
bool isVisible(HWND window);
RECT windowRect(HWND window);  // screen coordinates
RECT clientRectOnScreen(HWND window);
// Waits until the window's text equals expected; false at the deadline.
bool waitForText(HWND window, std::string_view expected, milliseconds timeout = kDefaultWait);

// Clicks a button (posted: a click that opens a modal box must not block the driver).
void click(HWND button);
// A key press and release on the window that has the keyboard.
void pressKey(HWND window, UINT virtualKey);
// Gives the keyboard focus to a control of another process.
bool focus(HWND control);

// SendMessageTimeout of a message with a time limit; nothing when the window did not answer.
std::optional<LRESULT> sendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       milliseconds timeout = milliseconds(2000));

// Popup menus opened with TrackPopupMenu (class #32768) cannot be read from
// another process under Wine; items are chosen by position, as with the keyboard.
HWND waitForPopupMenu(DWORD processId, milliseconds timeout = kDefaultWait);
// Waits for the process's popup menu and chooses the item at index (0 = first):
// the first VK_DOWN selects the first item, each further one the next.
bool chooseMenuItem(DWORD processId, int index, milliseconds timeout = kDefaultWait);
bool dismissMenu(DWORD processId, milliseconds timeout = kDefaultWait);
// Waits for the process's popup menu and highlights the item at index without
// choosing it; the menu stays open. Returns the menu, or nullptr.
HWND highlightMenuItem(DWORD processId, int index, milliseconds timeout = kDefaultWait);

// Files dropped on a window of another process at a point of its client area, as
// Explorer's drag and drop delivers them (WM_DROPFILES). The drop's memory is made
// inside that process, where the window's DragQueryFile reads it and DragFinish frees it.
bool dropFiles(HWND window, POINT clientPoint, const std::vector<std::filesystem::path>& files);

// Message boxes (dialog class #32770) of the process with this caption.
HWND waitForMessageBox(DWORD processId, std::string_view caption, milliseconds timeout = kDefaultWait);
std::string messageBoxText(HWND box);
// Presses one of the box's buttons (kButtonOk, kButtonYes, kButtonNo).
bool answerMessageBox(HWND box, int button);

// What the screen shows in an area.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<char> pixels;  // 24-bit rows, bottom-up, each padded to 4 bytes
    COLORREF at(int x, int y) const;  // x, y from the top left
};
Result<Picture> captureScreenArea(const RECT& screenArea);

// Saves what the screen shows in an area as a 24-bit BMP, once the picture has
// settled (several captures in a row agree; at most 5 s).
Status saveScreenArea(const RECT& screenArea, const std::filesystem::path& file);
// Saves what the window shows on the screen (its whole rectangle) as a 24-bit BMP,
// once the picture has settled (several captures in a row agree; at most 5 s).
Status saveScreenshot(HWND window, const std::filesystem::path& file);

}  // namespace tovi::uitest
