#include "installer/install.h"

#include <windows.h>

#include <string>

#include "core/programs/windows_path.h"
#include "installer/hidden_command.h"
#include "installer/install_dir.h"
#include "installer/installed_file.h"
#include "installer/message_box.h"
#include "installer/payload.h"
#include "installer/product.h"
#include "installer/running_client.h"
#include "installer/shell_integration.h"
#include "platform/files.h"
#include "platform/win32_text.h"

namespace tovi::installer {
namespace {

// The optional file carried from beside the setup executable; a missing, unreadable
// or empty one is skipped, a failed write is an error.
Status copySidecar(const std::string& dir) {
    Result<std::string> self = platform::moduleFileName(nullptr);
    if (!self) return {};
    Result<std::string> content = platform::readFile(joinPath(folderOf(*self), kSidecarFile));
    if (!content || content->empty()) return {};
    return writeInstalledFile(dir, kSidecarFile, *content);
}

// The setup's own copy, which the system's list of programs runs to uninstall.
// Best effort: the install does not depend on it.
void copyUninstaller(const std::string& dir) {
    Result<std::string> self = platform::moduleFileName(nullptr);
    if (!self) return;
    Result<std::string> content = platform::readFile(*self);
    if (!content) return;
    (void)writeInstalledFile(dir, kUninstallerFile, *content);
}

}  // namespace

Status install() {
    const std::string dir = installDir();
    if (Status s = platform::createDirectories(dir); !s) return s;
    Result<std::string> client = readPayload(kClientFile);
    if (!client) return client.error();
    Result<std::string> icon = readPayload(kIconFile);
    if (!icon) return icon.error();
    if (Status s = writeInstalledFile(dir, kClientFile, *client); !s) return s;
    if (Status s = writeInstalledFile(dir, kIconFile, *icon); !s) return s;
    if (Status s = copySidecar(dir); !s) return s;
    copyUninstaller(dir);
    if (Status s = createShortcuts(dir); !s) return s;
    return registerUninstall(dir);
}

void launchInstalled() { (void)startProgram(joinPath(installDir(), kClientFile)); }

int installExitCode(const Error& error) {
    // A Client that would not close, or one without a window whose executable is
    // still open: either way the product is in use.
    if (error.code == ERROR_BUSY || error.code == ERROR_SHARING_VIOLATION)
        return kSetupClientRunning;
    return kSetupWriteFailed;
}

int runInstallFlow(bool silent, bool startClient) {
    if (!silent && msg(kInstallQuestion, kAskStyle) != kAnswerYes) return kSetupCancelled;
    Status s = closeRunningClient();
    if (s) s = install();
    if (!s) {
        if (!silent) msg(std::string(kInstallFailed) + s.text(), kErrorStyle);
        return installExitCode(s.error());
    }
    // A silent install is someone else's script: the Client starts when the user
    // starts it, unless the script is the Client's own updater, which has closed it.
    if (silent) {
        if (startClient) launchInstalled();
        return kSetupDone;
    }
    msg(kInstalled, kInfoStyle);
    launchInstalled();
    return kSetupDone;
}

}  // namespace tovi::installer
