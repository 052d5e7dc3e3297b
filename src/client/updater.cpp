// Staying current: the update band above the account warning, the check button under
// the version, the automatic checks on a timer and the download on a worker. A
// check the Client makes by itself shows only an offer; one the user asks for always
// says how it went. Nothing the checks refuse is ever run, and the installed Client
// stays as it is until the setup takes over after the window has closed.
#include <atomic>
#include <charconv>
#include <memory>

#include "build_settings.h"
#include "client/background.h"
#include "client/ids.h"
#include "client/main_window.h"
#include "client/ui_queue.h"
#include "client/window_text.h"
#include "platform/environment.h"
#include "platform/registry_value.h"
#include "platform/utf16.h"
#include "update/authenticode.h"
#include "update/setup_download.h"
#include "update/setup_launch.h"
#include "update/update_check.h"

namespace tovi::client {

// Holds what a finished download leaves for the close: the folder with the setup in it, and the
// setup as the checks accepted it. It is held by shared_ptr so the worker can build it and the UI
// thread can take it over in chosenUpdate_.
struct ChosenUpdate {
    update::DownloadFolder folder;
    update::CheckedSetup setup;
};

namespace {

constexpr UINT kFirstCheckMs = 60 * 1000;
constexpr UINT kDailyMs = 24 * 60 * 60 * 1000;

// A development run (TOVIHUB_DEV_MODE=1) may bring the first automatic check forward
// with TOVIHUB_UPDATE_FIRST_CHECK_SECONDS; the window tests wait for it so.
UINT firstCheckDelay() {
    if (platform::getEnv("TOVIHUB_DEV_MODE") != "1") return kFirstCheckMs;
    const std::string text = platform::getEnv("TOVIHUB_UPDATE_FIRST_CHECK_SECONDS");
    unsigned seconds = 0;
    // The whole text must be digits: "30" gives 30000 ms, while "30s" stops from_chars before the
    // end, and "" and "-5" fail outright; each of these falls back to 60 s. The 86400 cap keeps
    // seconds * 1000 within a UINT.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || seconds > 86400)
        return kFirstCheckMs;
    return seconds * 1000;
}

// The user's AutoUpdate value and the machine policy's DisableAutoUpdate are read afresh on each
// call; automaticChecksEnabled decides how the two combine.
bool automaticChecksAllowed() {
    return automaticChecksEnabled(
        platform::readDwordValue(HKEY_CURRENT_USER, "Software\\tovi.hub", "AutoUpdate"),
        platform::readDwordValue(HKEY_LOCAL_MACHINE, "Software\\Policies\\tovi.hub",
                                 "DisableAutoUpdate"));
}

// A control is moved only when it will be shown, and SW_SHOWNA shows it without activating it, so
// focus stays where it was. A null control is skipped.
void moveOrHide(HWND control, const Box& b, bool shown) {
    if (!control) return;
    if (shown) MoveWindow(control, b.x, b.y, b.width, b.height, TRUE);
    ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

bool failedPhase(UpdatePhase phase) {
    return phase == UpdatePhase::checkFailed || phase == UpdatePhase::failed;
}

}  // namespace

void MainWindow::createUpdateBand() {
    updateKey_ = update::builtInPublicKey();
    updateLabel_ = createStatic("", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_CENTERIMAGE, fontStrong,
                                true, kColorText);
    updateNotesLabel_ =
        createStatic("", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, fontSmall, true, kColorMuted);
    updateButton_ = createButton("Обновить", kUpdateActionId, ButtonKind::primary);
    checkUpdatesButton_ = createButton("Проверить обновления", kCheckUpdatesId, ButtonKind::quiet);
    for (HWND control : {updateLabel_, updateNotesLabel_, updateButton_}) {
        if (control) ShowWindow(control, SW_HIDE);
    }
    // A build without the publisher's key has no updater: no button either.
    if (!updateKey_ && checkUpdatesButton_) ShowWindow(checkUpdatesButton_, SW_HIDE);
    // Tab and a screen reader reach them right after the version, before the
    // account warning's band below.
    HWND above = versionLabel_;
    // Each control is placed right after the previous one in z-order, starting after the version
    // label, or at the top when that label is missing. This chain sets their tab and reading
    // order.
    for (HWND control : {checkUpdatesButton_, updateLabel_, updateNotesLabel_, updateButton_}) {
        if (!control) continue;
        SetWindowPos(control, above ? above : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        above = control;
    }
}

void MainWindow::placeUpdateBand(const ClientLayout& L) {
    const UpdateBand band = updateBand(updateState_, settings::kClientVersion);
    // Focus is handed on before the action button is hidden, so keyboard focus is not left on a
    // hidden control.
    if (!band.shown || band.action.empty()) {
        const HWND leaving[] = {updateButton_};
        handFocusOn(leaving);
    }
    moveOrHide(updateLabel_, L.updateText, band.shown);
    moveOrHide(updateNotesLabel_, L.updateNotes, band.shown && !band.notes.empty());
    moveOrHide(updateButton_, L.updateAction, band.shown && !band.action.empty());
    // The check button follows only the presence of the key, never the band's state.
    moveOrHide(checkUpdatesButton_, L.checkUpdates, updateKey_.has_value());
}

// Draws the band in two passes: first a rounded rectangle filled with the card colour, then a
// strip scale(6) wide at its left edge. Both passes switch from accent to warning amber for a
// failed check or a failed download. Nothing is drawn until a layout exists, or while the phase is
// none.
void MainWindow::paintUpdateBand(HDC dc) {
    if (!layout_ || updateState_.phase == UpdatePhase::none) return;
    const Edges& band = layout_->updateBand;
    const bool failed = failedPhase(updateState_.phase);
    const int corner = scale(16);
    {
        platform::SelectScope brush(dc, theme_.brushCard());
        platform::SelectScope pen(dc, failed ? theme_.penWarning() : theme_.penAccent());
        RoundRect(dc, band.left, band.top, band.right, band.bottom, corner, corner);
    }
    platform::SelectScope brush(dc, failed ? theme_.brushWarning() : theme_.brushAccent());
    platform::SelectScope pen(dc, failed ? theme_.penWarning() : theme_.penAccent());
    RoundRect(dc, band.left, band.top, band.left + scale(6), band.bottom, scale(6), scale(6));
}

void MainWindow::showUpdateState(UpdateState state) {
    // The band is worked out for both the old and the new state, so the costlier full layout runs
    // only when the label, the notes or the action button appear or vanish. A change of text alone
    // just re-places the band and repaints.
    const UpdateBand before = updateBand(updateState_, settings::kClientVersion);
    updateState_ = std::move(state);
    const UpdateBand band = updateBand(updateState_, settings::kClientVersion);
    setText(updateLabel_, band.text);
    setStaticVisual(updateLabel_, theme_.brushCard(), kColorCard,
                    failedPhase(updateState_.phase) ? kColorWarning : kColorText);
    setText(updateNotesLabel_, band.notes);
    setStaticVisual(updateNotesLabel_, theme_.brushCard(), kColorCard, kColorMuted);
    if (!band.action.empty()) {
        setText(updateButton_, band.action);
        InvalidateRect(updateButton_, nullptr, FALSE);
    }
    // The check button is greyed whenever checkMayStart refuses the current state or the window is
    // closing.
    const bool busy = !checkMayStart(updateState_);
    enableControls({checkUpdatesButton_}, !busy && !closing_);
    if (before.shown != band.shown || before.notes.empty() != band.notes.empty() ||
        before.action.empty() != band.action.empty()) {
        layoutControls();
    } else if (layout_) {
        placeUpdateBand(*layout_);
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void MainWindow::scheduleUpdateChecks() {
    if (!updateKey_) return;
    // What an earlier update left in the temporary folder goes first.
    (void)startTask(TaskKind::abandonable, [] { update::removeLeftoverDownloads(); });
    if (!automaticChecksAllowed()) return;
    SetTimer(hwnd_, kUpdateTimerId, firstCheckDelay(), nullptr);
}

void MainWindow::onUpdateTimer() {
    // Daily from the first check on.
    SetTimer(hwnd_, kUpdateTimerId, kDailyMs, nullptr);
    startUpdateCheck(CheckOrigin::automatic);
}

void MainWindow::startUpdateCheck(CheckOrigin origin) {
    if (!updateKey_ || closing_ || !checkMayStart(updateState_)) return;
    if (origin == CheckOrigin::manual) {
        UpdateState checking;
        checking.phase = UpdatePhase::checking;
        showUpdateState(std::move(checking));
        // The check already running answers the user instead.
        if (updateCheckRunning_) {
            // finishUpdateCheck will then report the running check's result as a manual one, so
            // the user gets an answer even when that check was automatic.
            manualCheckWaiting_ = true;
            return;
        }
    }
    if (updateCheckRunning_) return;
    updateCheckRunning_ = true;
    // The key is copied into the task. The result comes back through postUI, which drops it if the
    // window has already detached the queue.
    const bool started = startTask(TaskKind::abandonable, [this, origin, key = *updateKey_] {
        Result<UpdateManifest> outcome = update::fetchUpdateManifest(key);
        postUI(
            [this, origin, outcome = std::move(outcome)] { finishUpdateCheck(origin, outcome); });
    });
    // When no task could be started, the failure is reported at once on this thread, in the same
    // way as a result the check would have posted.
    if (!started) {
        updateCheckRunning_ = false;
        finishUpdateCheck(origin, Error{"не удалось начать проверку"});
    }
}

void MainWindow::finishUpdateCheck(CheckOrigin origin, const Result<UpdateManifest>& outcome) {
    updateCheckRunning_ = false;
    // A waiting manual request turns any result into a manual one. Both flags are cleared before
    // the method can return.
    if (manualCheckWaiting_) origin = CheckOrigin::manual;
    manualCheckWaiting_ = false;
    // An update the user started meanwhile goes on undisturbed.
    if (!checkMayStart(updateState_) && updateState_.phase != UpdatePhase::checking) return;
    showUpdateState(afterCheck(updateState_, origin, outcome, settings::kClientVersion));
}

void MainWindow::pressUpdateAction() {
    // In the available and failed phases the press starts the download of the offer; after a
    // failed check it retries as a manual check; in any other phase it does nothing.
    switch (updateState_.phase) {
        case UpdatePhase::available:
        case UpdatePhase::failed:
            startUpdateDownload();
            break;
        case UpdatePhase::checkFailed:
            startUpdateCheck(CheckOrigin::manual);
            break;
        default:
            break;
    }
}

void MainWindow::startUpdateDownload() {
    if (!updateState_.offer || closing_) return;
    const UpdateManifest offer = *updateState_.offer;
    UpdateState downloading;
    downloading.phase = UpdatePhase::downloading;
    downloading.offer = offer;
    showUpdateState(downloading);

    // The percent is shared with the progress callback on the worker. exchange returns the last
    // percent posted, so a callback whose percent has not changed posts nothing.
    auto shownPercent = std::make_shared<std::atomic<int>>(0);
    const bool started = startTask(TaskKind::abandonable, [this, offer, shownPercent] {
        auto post = [this, offer](UpdatePhase phase, int percent, std::string reason) {
            postUI([this, offer, phase, percent, reason = std::move(reason)] {
                // Only the download this band shows.
                if (!updateState_.offer || updateState_.offer->sha256 != offer.sha256) return;
                if (updateState_.phase != UpdatePhase::downloading &&
                    updateState_.phase != UpdatePhase::verifying)
                    return;
                UpdateState s;
                s.phase = phase;
                s.offer = offer;
                s.percent = percent;
                s.reason = reason;
                showUpdateState(std::move(s));
            });
        };
        Result<update::DownloadFolder> folder = update::DownloadFolder::create();
        if (!folder)
            return post(UpdatePhase::failed, 0,
                        "не удалось создать папку для загрузки: " + folder.error().text);
        const std::string path =
            folder->path() + "\\tovi.hub-update-" + offer.version.text + ".exe";
        update::DownloadRequest request;
        request.url = offer.url;
        request.size = offer.size;
        request.userAgent = std::string("tovi.hub/") + settings::kClientVersion;
        request.progress = [post, shownPercent, total = offer.size](std::uint64_t received) {
            const int percent = downloadPercent(received, total);
            if (shownPercent->exchange(percent) != percent)
                post(UpdatePhase::downloading, percent, "");
        };
        if (Status s = update::downloadSetup(request, path); !s)
            return post(UpdatePhase::failed, 0, s.text());
        post(UpdatePhase::verifying, 100, "");
        // The downloaded setup is checked against the offer and against this Client's own
        // Authenticode signature. Any refusal ends in the failed phase, carrying the check's text.
        const update::SignatureReport own = update::ownAuthenticode();
        Result<update::CheckedSetup> checked =
            update::checkDownloadedSetup(path, offer, own.signature);
        if (!checked) return post(UpdatePhase::failed, 0, checked.error().text);
        auto chosen =
            std::make_shared<ChosenUpdate>(ChosenUpdate{std::move(*folder), std::move(*checked)});
        postUI([this, offer, chosen] {
            // If the window is already closing, or shows another offer, chosen is dropped here and
            // never reaches chosenUpdate_.
            if (!updateState_.offer || updateState_.offer->sha256 != offer.sha256 || closing_)
                return;
            chosenUpdate_ = chosen;
            UpdateState s;
            s.phase = UpdatePhase::installing;
            s.offer = offer;
            showUpdateState(std::move(s));
            // Closed as the user closes it: running agent actions end first.
            PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        });
    });
    // When startTask refuses, the band is left in the failed phase with the offer, so pressing the
    // action then starts the download again.
    if (!started) {
        UpdateState failed;
        failed.phase = UpdatePhase::failed;
        failed.offer = offer;
        failed.reason = "не удалось начать загрузку";
        showUpdateState(std::move(failed));
    }
}

// Does nothing unless a verified download was chosen. A setup that fails to start is reported in a
// message box with no owner window.
void MainWindow::startChosenUpdate() {
    if (!chosenUpdate_) return;
    // The folder stays for the new Client to remove: the setup runs from it.
    chosenUpdate_->folder.keep();
    if (Status s = chosenUpdate_->setup.start(); !s) {
        MessageBoxW(nullptr, platform::utf16(s.text()).c_str(), kWindowTitle, MB_OK | MB_ICONERROR);
    }
}

}  // namespace tovi::client
