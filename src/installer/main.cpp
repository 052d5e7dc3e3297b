// The setup executable's entry: with "--uninstall" first it removes the product,
// otherwise it installs it. The exit status is success whatever happened.
#include <windows.h>
#include <shellapi.h>

#include <string_view>

#include "installer/install.h"
#include "installer/product.h"
#include "installer/uninstall.h"
#include "platform/handles.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    const tovi::platform::unique_hlocal<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
    // Compared exactly: "--UNINSTALL" or "/uninstall" installs.
    const bool uninstall = argv && argc > 1 &&
                           std::wstring_view(argv.get()[1]) == tovi::installer::kUninstallArgument;
    if (uninstall) {
        tovi::installer::runUninstallFlow();
    } else {
        tovi::installer::runInstallFlow();
    }
    return 0;
}
