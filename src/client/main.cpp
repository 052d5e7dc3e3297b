// The Client's entry: start-up in a fixed order, then the message loop.
#include <shobjidl.h>
#include <windows.h>

#include "client/background.h"
#include "client/first_frame.h"
#include "client/main_window.h"
#include "client/single_instance.h"
#include "client/start_trace.h"
#include "platform/library_search.h"
#include "platform/process.h"

namespace {

void becomeDpiAware() {
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (setContext && setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;
    SetProcessDPIAware();
}

void setAppUserModelId() {
    using SetIdFn = HRESULT(WINAPI*)(PCWSTR);
    HMODULE shell = tovi::platform::loadSystemLibrary("shell32.dll");
    if (!shell) return;
    const auto setId = reinterpret_cast<SetIdFn>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID")));
    if (setId) (void)setId(L"ru.tovihub.desktop");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace tovi::client;
    // Before anything loads a library: a library with a system name beside the
    // Client is never loaded in place of the system's own.
    tovi::platform::restrictLibrarySearchToSystem();
    markStartPhase("entry");
    // Before anything can start a program: a bare name is never looked up in the
    // folder the Client was started from. Children inherit the setting.
    (void)tovi::platform::excludeWorkingFolderFromCommandSearch();
    // This thread is the UI thread for the whole run.
    becomeDpiAware();
    setAppUserModelId();
    markStartPhase("dpi, app id");
    // One Client per user: a second start brings the running one to the front.
    if (!becomeTheOnlyClient()) return 0;
    static MainWindow window;  // outlives the loop: abandoned tasks hold its address
    if (!window.create(instance)) return 0;
    window.loadStoredKeyIntoPanel();
    markStartPhase("stored key");
    window.show();
    markStartPhase("shown, painted");
    // The background work starts once the first frame is painted, so that it does not
    // compete with it: the icon file is written and decoded (which costs as much as
    // showing the window), the agents are probed (which starts programs), the stored
    // key is checked.
    afterFirstFrame([] {
        markStartPhase("first frame painted, idle");
        window.loadIconsAsync();
        window.refreshAgentsAsync();
        window.refreshStoredKeyStatus();
        window.scheduleUpdateChecks();
        markStartPhase("tasks started");
    });
    const int status = window.runMessageLoop();
    // An agent action still running (an install, a configuration being written)
    // ends before the process does; status queries are simply abandoned.
    waitForUnfinishedWork();
    // Only now, with nothing of this Client left running, does the setup take over.
    window.startChosenUpdate();
    // Ending here skips the destructors of objects that abandoned tasks may still use.
    ExitProcess(static_cast<UINT>(status));
}
