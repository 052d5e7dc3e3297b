// The account figures kept fresh while the Client runs: a timer set again after
// every reply, and the window's activation once the last reply has aged. One status
// query at a time: a flow the user starts meanwhile waits for the automatic one.
#include <charconv>
#include <chrono>
#include <utility>

#include "account/status_query.h"
#include "client/background.h"
#include "client/ids.h"
#include "client/main_window.h"
#include "client/ui_queue.h"
#include "core/account/personal_key.h"
#include "platform/environment.h"
#include "platform/local_clock.h"

namespace tovi::client {

namespace {

// The refresh interval in seconds; a developer run (TOVIHUB_DEV_MODE=1) may shorten
// it with TOVIHUB_STATUS_REFRESH_SECONDS, which is how the window tests wait for it.
RefreshTiming configuredTiming() {
    if (platform::getEnv("TOVIHUB_DEV_MODE") != "1") return {};
    const std::string text = platform::getEnv("TOVIHUB_STATUS_REFRESH_SECONDS");
    std::int64_t seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc() || end != text.data() + text.size()) return {};
    return refreshTiming(seconds);
}

const RefreshTiming& timing() {
    static const RefreshTiming configured = configuredTiming();
    return configured;
}

std::int64_t steadySeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void MainWindow::noteStatusReply() {
    lastReplyAt_ = steadySeconds();
    // The next automatic refresh comes a whole interval after this reply.
    SetTimer(hwnd_, kStatusTimerId, static_cast<UINT>(timing().intervalSeconds * 1000), nullptr);
}

LRESULT MainWindow::onTimer(WPARAM wParam) {
    if (wParam == kUpdateTimerId) {
        onUpdateTimer();
        return 0;
    }
    if (wParam != kStatusTimerId) return 0;
    // Before the query, which may fail or hang: the shown reply's warning follows
    // the clock either way.
    ageShownWarning();
    refreshAutomatically(RefreshTrigger::timer);
    return 0;
}

void MainWindow::refreshAutomatically(RefreshTrigger trigger) {
    const std::string key = figuresKey_.empty() ? storedKey_ : figuresKey_;
    const RefreshState state{!key.empty() && !closing_ && validatePersonalKey(key).ok(),
                             keyBusy_ || autoQueryRunning_, lastReplyAt_};
    if (!automaticRefreshDue(trigger, state, steadySeconds(), timing())) return;
    autoQueryRunning_ = true;
    const bool started = startTask(TaskKind::abandonable, [this, key] {
        KeyAnswer answer = account::queryKey(key);
        postUI([this, key, answer = std::move(answer)]() mutable {
            finishAutomaticRefresh(key, std::move(answer));
        });
    });
    if (!started) autoQueryRunning_ = false;
}

void MainWindow::finishAutomaticRefresh(const std::string& key, KeyAnswer answer) {
    autoQueryRunning_ = false;
    if (waitingFlow_) {
        // The user's own flow asks again and shows its own result.
        const WaitingFlow flow = std::move(*waitingFlow_);
        waitingFlow_.reset();
        setKeyBusy(false);
        if (flow.connect) {
            startConnectKey();
        } else {
            startRefreshStatus(flow.key);
        }
        return;
    }
    noteKeyAnswer(key, answer);
    switch (figuresAfterRefresh(RefreshOrigin::automatic, answer.reply.ok(), figuresShown_)) {
        case FiguresAfterRefresh::showReply: {
            const bool wasStale = staleShown_;
            applyStatus(*answer.reply, key);
            if (wasStale) showInline("Данные обновлены", false);
            break;
        }
        case FiguresAfterRefresh::keepGreyed:
            noteStatusReply();
            showStaleFigures(answer.reply.error().text);
            break;
        case FiguresAfterRefresh::showDashes:
            showRefreshFailure(key, answer.reply.error().text);
            break;
    }
}

bool MainWindow::deferWhileAutomaticRefresh(bool connect, const std::string& key) {
    if (!autoQueryRunning_) return false;
    waitingFlow_ = WaitingFlow{connect, key};
    setKeyBusy(true);
    return true;
}

}  // namespace tovi::client
