// Where a command-line agent is started: the folder the user works in, asked for
// once, remembered per agent, offered again in the row menu, or dropped on the row.
#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include "agents/launch_folders.h"
#include "client/main_window.h"
#include "client/window_text.h"
#include "core/programs/recent_folders.h"
#include "core/window/launch_folder_texts.h"
#include "core/base/text.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folder_entries.h"
#include "platform/folder_picker.h"
#include "platform/utf16.h"

namespace tovi::client {

namespace {

// A development or test run may answer the folder picker from a file instead of
// showing it, so that the window tests need not drive the system's dialog:
// TOVIHUB_DEV_MODE=1 and TOVIHUB_DEV_FOLDER_ANSWER=<file>. The file's text is the
// folder chosen; a missing or empty file is «Отмена». Nothing otherwise.
std::optional<std::optional<std::string>> developerPickerAnswer() {
    if (platform::getEnv("TOVIHUB_DEV_MODE") != "1") return std::nullopt;
    const std::string file = platform::getEnv("TOVIHUB_DEV_FOLDER_ANSWER");
    if (file.empty()) return std::nullopt;
    Result<std::string> answer = platform::readFile(file);
    if (!answer || trimSpace(*answer).empty()) return std::optional<std::string>();
    return std::optional<std::string>(trimSpace(*answer));
}

}  // namespace

std::optional<std::string> MainWindow::askLaunchFolder(const Agent& record) {
    if (auto answer = developerPickerAnswer()) return *answer;
    return platform::pickFolder(hwnd_, folderPickerTitle(record.Name), platform::documentsFolder());
}

void MainWindow::launchFromRow(const Agent& record, bool askAlways) {
    std::string folder;
    if (!askAlways) {
        const std::vector<std::string> recent = agents::recentLaunchFolders(record.ID);
        if (!recent.empty()) folder = recent.front();
    }
    if (folder.empty()) {
        std::optional<std::string> picked = askLaunchFolder(record);
        // «Отмена» starts nothing; nor does a window closed, or a row taken, meanwhile.
        if (!picked || closing_ || agentBusy(record.ID)) return;
        folder = std::move(*picked);
    }
    beginAgentAction(record, AgentAction::launch, nullptr, folder);
}

const AgentRow* MainWindow::rowAtPoint(POINT point) const {
    for (const AgentRow& row : agentRows_) {
        RECT span{};
        bool first = true;
        for (HWND control :
             {row.name, row.status, row.connect, row.launch, row.install, row.more}) {
            RECT r{};
            if (!control || !GetWindowRect(control, &r)) continue;
            MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&r), 2);
            if (first) {
                span = r;
                first = false;
            } else {
                UnionRect(&span, &span, &r);
            }
        }
        if (!first && PtInRect(&span, point)) return &row;
    }
    return nullptr;
}

LRESULT MainWindow::onDropFiles(WPARAM wParam) {
    const HDROP drop = reinterpret_cast<HDROP>(wParam);
    POINT point{};
    const bool inClient = DragQueryPoint(drop, &point) != FALSE;
    std::string dropped;
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (length > 0) {
        std::wstring name(length + 1, L'\0');
        const UINT copied = DragQueryFileW(drop, 0, name.data(), length + 1);
        name.resize(copied);
        dropped = platform::utf8(name);
    }
    DragFinish(drop);
    if (!inClient || dropped.empty() || closing_) return 0;
    const AgentRow* row = rowAtPoint(point);
    if (!row) return 0;  // dropped beside the rows
    const std::optional<Agent> record = agentByID(row->agentID);
    if (!record || !isCommandLineAgent(*record) || agentBusy(record->ID)) return 0;
    if (!IsWindowEnabled(row->launch)) return 0;  // not installed: nothing to start
    // A file stands for the folder that holds it.
    const std::string folder = platform::isFolder(dropped) ? dropped : parentFolder(dropped);
    if (folder.empty()) return 0;
    beginAgentAction(*record, AgentAction::launch, nullptr, folder);
    return 0;
}

LRESULT MainWindow::onMenuSelect(WPARAM wParam, LPARAM lParam) {
    // A recent folder is shortened in its item: highlighted, it stands whole on the
    // activity line until the menu closes.
    const UINT flags = HIWORD(wParam);
    const auto folder = menuFolders_.find(LOWORD(wParam));
    if (lParam && !(flags & MF_POPUP) && folder != menuFolders_.end()) {
        if (!activityBeforeMenu_) {
            activityBeforeMenu_ = getText(activityLabel_);
            const auto visual = staticVisuals_.find(activityLabel_);
            activityVisualBeforeMenu_ =
                visual != staticVisuals_.end() ? visual->second : StaticVisual{};
        }
        showActivity("Запустить в: " + folder->second, false);
    } else {
        restoreActivityAfterMenu();
    }
    return 0;
}

void MainWindow::restoreActivityAfterMenu() {
    if (!activityBeforeMenu_) return;
    setText(activityLabel_, *activityBeforeMenu_);
    setStaticVisual(activityLabel_, activityVisualBeforeMenu_.brush, activityVisualBeforeMenu_.bg,
                    activityVisualBeforeMenu_.fg);
    activityBeforeMenu_.reset();
    relayoutForMessages();
}

}  // namespace tovi::client
