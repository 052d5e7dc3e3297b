// The setup executable's entry: with "--uninstall" first it removes the product,
// otherwise it installs it. The exit status is success whatever happened.
#include <windows.h>

#include <cstdlib>
#include <string_view>

#include "installer/install.h"
#include "installer/product.h"
#include "installer/uninstall.h"
#include "platform/library_search.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before anything loads a library: the setup runs from the downloads folder,
    // where a library with a system name may lie beside it.
    tovi::platform::restrictLibrarySearchToSystem();
    // The arguments as the C runtime split them: the setup imports nothing from
    // shell32, whose own imports the loader would resolve before this line, from
    // the setup's folder first. Compared exactly: "--UNINSTALL" or "/uninstall" installs.
    const bool uninstall = __argc > 1 && __wargv &&
                           std::wstring_view(__wargv[1]) == tovi::installer::kUninstallArgument;
    if (uninstall) {
        tovi::installer::runUninstallFlow();
    } else {
        tovi::installer::runInstallFlow();
    }
    return 0;
}
