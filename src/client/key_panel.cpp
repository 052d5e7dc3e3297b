// Connecting a key and refreshing its status: the key panel's two gateway flows.
#include <chrono>
#include <optional>
#include <utility>

#include "account/key_store.h"
#include "account/status_query.h"
#include "client/background.h"
#include "client/main_window.h"
#include "client/ui_queue.h"
#include "client/window_text.h"
#include "core/account/account_card.h"
#include "core/account/account_view.h"
#include "core/account/personal_key.h"
#include "core/base/text.h"
#include "platform/local_clock.h"

namespace tovi::client {

// Wall-clock seconds since the Unix epoch, passed to accountCard as the current time; the
// automatic refresh's steady clock has no relation to dates.
std::int64_t utcSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The typed key, trimmed, wins over the stored one; the result is empty only when both are blank.
std::string MainWindow::currentKey() const {
    std::string key = trimSpace(getText(keyEdit_));
    if (!key.empty()) return key;
    // The stored key as read at start-up or saved since: the UI thread reads no file.
    return trimSpace(storedKey_);
}

void MainWindow::showStateLine(std::string_view text, bool isError) {
    setText(keyStateLabel_, text);
    setStaticVisual(keyStateLabel_, theme_.brushCard(), kColorCard,
                    isError ? kColorError : kColorSuccess);
    relayoutForMessages();
}

void MainWindow::setKeyDetail(std::string_view text) {
    keyDetailText_ = text;
    setText(keyDetailLabel_, text);
    relayoutForMessages();
}

// Switches a figure label between the figure font and fontStrong by its text. The role is recorded
// in fontRoles_ so that applyFonts sets the same font again later; WM_SETFONT is sent only when
// the role changes.
void MainWindow::setFigure(HWND label, std::string_view text) {
    if (!label) return;
    // Words set in the large figure font do not fit a column at the larger scales;
    // in the expiry date's font they read as the date does.
    const int role = text == kUnlimitedText ? fontStrong : fontFigure;
    if (fontRoles_[label] != role) {
        fontRoles_[label] = role;
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(theme_.font(role)), TRUE);
    }
    setText(label, text);
}

void MainWindow::startConnectKey() {
    // keyBusy_ lets one user flow run at a time; a second click while it runs does nothing.
    if (keyBusy_) return;
    const std::string key = trimSpace(getText(keyEdit_));
    if (Status valid = validatePersonalKey(key); !valid) {
        showInline(valid.text(), true);
        return;
    }
    // While an automatic query runs, the flow is stored instead, and finishAutomaticRefresh starts
    // it again once that query ends.
    if (deferWhileAutomaticRefresh(true, key)) return;
    setKeyBusy(true);
    setText(keyStateLabel_, "Проверяю ключ…");
    setKeyDetail("Защищённое соединение с сервером");
    showInline("Это обычно занимает несколько секунд", false);

    const bool started = startTask(TaskKind::abandonable, [this, key] {
        KeyAnswer answer = account::queryKey(key);
        // A key is stored only once the gateway has accepted it.
        Status saved = answer.reply ? account::saveKey(key) : answer.reply.status();
        postUI([this, key, answer = std::move(answer), saved = std::move(saved)] {
            setKeyBusy(false);
            noteKeyAnswer(key, answer);
            if (!saved) {
                const StateLine failed = connectFailedStateLine();
                showStateLine(failed.text, failed.tone == PanelTone::error);
                setKeyDetail(kCheckNotFinishedText);
                showInline(saved.text(), true);
                return;
            }
            // Set only after the save succeeded, so currentKey falls back to a key that has been
            // saved.
            storedKey_ = key;
            applyStatus(*answer.reply, key);
            showInline(kKeyConnectedText, false);
            // The agents keep the key they were connected with until the user
            // moves them: the message offers it for those that send another.
            keyJustConnected_ = true;
            restateRows();
        });
    });
    // No thread was started: the busy state is undone here, since no posted reply will undo it.
    if (!started) {
        setKeyBusy(false);
        setText(keyStateLabel_, kKeyNotConnectedText);
        setKeyDetail(kCheckNotFinishedText);
        showInline("не удалось запустить проверку ключа", true);
    }
}

void MainWindow::startRefreshStatus(const std::string& typedKey) {
    if (keyBusy_) return;
    const std::string key = trimSpace(typedKey);
    if (Status valid = validatePersonalKey(key); !valid) {
        showInline(valid.text(), true);
        return;
    }
    if (deferWhileAutomaticRefresh(false, key)) return;
    setKeyBusy(true);
    setText(keyStateLabel_, "Обновляю статус…");
    setKeyDetail(maskKey(key));
    showInline("Получаю только данные этого ключа", false);

    const bool started = startTask(TaskKind::abandonable, [this, key] {
        KeyAnswer answer = account::queryKey(key);
        postUI([this, key, answer = std::move(answer)] {
            setKeyBusy(false);
            noteKeyAnswer(key, answer);
            // A failed refresh started by the user always shows dashes; only the automatic one may
            // keep the last figures greyed.
            if (!answer.reply) {
                showRefreshFailure(key, answer.reply.error().text);
                return;
            }
            applyStatus(*answer.reply, key);
            showInline("Данные обновлены", false);
        });
    });
    if (!started) {
        setKeyBusy(false);
        showInline("не удалось запустить проверку ключа", true);
    }
}

// Every reply, accepted or refused, is recorded for its key before the rows are restated.
void MainWindow::noteKeyAnswer(const std::string& key, const KeyAnswer& answer) {
    keyRefusals_.note(key, answer);
    restateRows();
}

void MainWindow::applyStatus(const std::optional<keyStatusResponse>& record,
                             const std::string& key) {
    // No record: nothing changes and the status timer is not restarted.
    if (!record) return;
    const AccountCard card = accountCard(*record, key, utcSecondsNow(), platform::localTimeOf);
    const AccountView& view = card.view;
    showStateLine(view.state.text, view.state.tone == PanelTone::error);
    setKeyDetail(view.detail);
    setFigure(balanceLabel_, view.balance);
    setFigure(spentLabel_, view.spent);
    setFigure(limitLabel_, view.limit);
    setText(expiryLabel_, view.expiry);
    relayoutForMessages();  // a figure in words may take a second line
    // figuresKey_ is the key the automatic refresh queries next, preferred over storedKey_.
    figuresKey_ = key;
    figuresReply_ = *record;
    figuresTime_ = platform::localTimeNow();
    showAccountCard(card);
    // Resets the status timer from this moment.
    noteStatusReply();
}

void MainWindow::showRefreshFailure(const std::string& key, const std::string& reason) {
    const StateLine failed = refreshFailedStateLine();
    showStateLine(failed.text, failed.tone == PanelTone::error);
    setKeyDetail(maskKey(key));
    // The expiry keeps its own font through setText; setFigure would give its dash the figure
    // font.
    for (HWND figure : {balanceLabel_, spentLabel_, limitLabel_}) setFigure(figure, kDash);
    setText(expiryLabel_, kDash);
    clearAccountNotice();
    // The timer restarts after a failure too, so the automatic refresh tries again an interval
    // later.
    noteStatusReply();
    showInline(reason, true);
}

}  // namespace tovi::client
