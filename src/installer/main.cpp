// The setup executable's entry: reads its switches, then installs or removes the
// product, with boxes or silently. Its exit code tells a script what happened
// (core/setup_arguments.h).
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/programs/setup_arguments.h"
#include "installer/install.h"
#include "installer/uninstall.h"
#include "platform/library_search.h"
#include "platform/utf16.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before anything loads a library: the setup runs from the downloads folder,
    // where a library with a system name may lie beside it.
    tovi::platform::restrictLibrarySearchToSystem();
    // The arguments as the C runtime split them: the setup imports nothing from
    // shell32, whose own imports the loader would resolve before this line, from
    // the setup's folder first.
    std::vector<std::string> args;
    for (int i = 1; __wargv && i < __argc; ++i) args.push_back(tovi::platform::utf8(__wargv[i]));
    const tovi::Result<tovi::SetupRequest> request = tovi::parseSetupArguments(args);
    if (!request) return tovi::kSetupBadArgument;
    if (request->uninstall)
        return tovi::installer::runUninstallFlow(request->silent, request->disconnectAgents);
    return tovi::installer::runInstallFlow(request->silent, request->startClient);
}
