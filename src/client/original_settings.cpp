// The question before an agent's files go back to the state before the Client
// first wrote them. Finding that state lists the folder beside every file of the
// agent, which on a roaming or network profile can take long: a worker reads it
// while the row is busy, and the box asks once the answer is back.
#include <windows.h>

#include <chrono>
#include <optional>
#include <utility>

#include "agents/disconnect.h"
#include "client/background.h"
#include "client/ids.h"
#include "client/main_window.h"
#include "client/ui_queue.h"
#include "client/window_text.h"
#include "core/window/action_texts.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/local_clock.h"
#include "platform/utf16.h"

namespace tovi::client {

namespace {

constexpr DWORD kHoldStepMs = 50;
constexpr int kMaxHoldSteps = 1200;  // a minute

// A developer run (TOVIHUB_DEV_MODE=1) stands in for a slow profile folder: while
// the file TOVIHUB_DEV_SLOW_FOLDER names exists, the read waits (a minute at most).
// The window tests hold the read this way.
void waitLikeASlowFolder() {
    if (platform::getEnv("TOVIHUB_DEV_MODE") != "1") return;
    const std::string held = platform::getEnv("TOVIHUB_DEV_SLOW_FOLDER");
    if (held.empty()) return;
    for (int step = 0; step < kMaxHoldSteps && platform::pathExists(held); ++step)
        Sleep(kHoldStepMs);
}

std::string searchingText(std::string_view name) {
    return "Ищу исходные настройки " + std::string(name) + "…";
}

}  // namespace

void MainWindow::askRestoreOriginal(Agent record) {
    const std::string agentID = record.ID;
    // The line comes back after the box: the question is the box's, not the line's.
    const auto visual = staticVisuals_.find(activityLabel_);
    const ActivityLine before{getText(activityLabel_),
                              visual != staticVisuals_.end() && visual->second.fg == kColorError};
    setAgentBusy(agentID, true);
    showActivity(searchingText(record.Name), false);
    // Abandoned when the window closes: the read changes nothing, so closing has
    // nothing to wait for, and no question comes after it.
    const bool started = startTask(TaskKind::abandonable, [this, record, before] {
        waitLikeASlowFolder();
        Result<agents::OriginalSettings> original = agents::originalSettings(record.ID);
        postUI([this, record, before, original = std::move(original)] {
            answerOriginalRead(record, before, original);
        });
    });
    if (!started) {
        setAgentBusy(agentID, false);
        returnFocusToRow(agentID);
        showActivity(actionErrorText(record.Name, "не удалось запустить операцию"), true);
    }
}

void MainWindow::answerOriginalRead(const Agent& record, const ActivityLine& before,
                                    const Result<agents::OriginalSettings>& original) {
    setAgentBusy(record.ID, false);
    returnFocusToRow(record.ID);
    // Closed meanwhile, while another action still ran: nothing more is asked.
    if (closing_) return;
    if (!original) {
        showActivity(actionErrorText(record.Name, original.error().text), true);
        return;
    }
    // Only when no other action has put its own news on the line meanwhile.
    if (getText(activityLabel_) == searchingText(record.Name))
        showActivity(before.text, before.error);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(original->savedAt.time_since_epoch());
    const std::optional<LocalTimestamp> savedAt = platform::localTimeOf(seconds.count());
    const std::string question =
        restoreOriginalQuestion(record.Name, original->files, original->createdFiles, savedAt);
    // No is the default: this answer loses what the user changed since.
    const bool yes = MessageBoxW(hwnd_, platform::utf16(question).c_str(), kWindowTitle,
                                 MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    // The box runs its own message loop: the window may have closed, or the row
    // become busy, by the time the user answers.
    if (!yes || closing_ || !hwnd_ || agentBusy(record.ID)) return;
    beginAgentAction(record, AgentAction::restoreOriginal);
}

}  // namespace tovi::client
