// The question before an agent's files go back to the state before the Client
// first wrote them. Reading that state takes only the backups' names, so the UI
// thread asks for it before anything starts.
#include <chrono>
#include <optional>

#include "agents/disconnect.h"
#include "client/ids.h"
#include "client/main_window.h"
#include "core/action_texts.h"
#include "platform/local_clock.h"
#include "platform/utf16.h"

namespace tovi::client {

bool MainWindow::confirmRestoreOriginal(const Agent& record) {
    Result<agents::OriginalSettings> original = agents::originalSettings(record.ID);
    if (!original) {
        showActivity(actionErrorText(record.Name, original.error().text), true);
        return false;
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(original->savedAt.time_since_epoch());
    const std::optional<LocalTimestamp> savedAt = platform::localTimeOf(seconds.count());
    const std::string question = restoreOriginalQuestion(record.Name, original->files, savedAt);
    // No is the default: this answer loses what the user changed since.
    return MessageBoxW(hwnd_, platform::utf16(question).c_str(), kWindowTitle,
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace tovi::client
