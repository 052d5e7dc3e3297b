#pragma once
// The Client's one window: every control handle, table, busy flag, font and the
// DPI live in this object, and only the UI thread touches it.
#include <windows.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agents/detection.h"
#include "agents/disconnect.h"
#include "client/theme.h"
#include "core/account/account_card.h"
#include "core/account/agent_key.h"
#include "core/account/key_status.h"
#include "core/account/status_refresh.h"
#include "core/base/error.h"
#include "core/connection/held_keys.h"
#include "core/window/action_texts.h"
#include "core/window/agent_row_view.h"
#include "core/update/update_state.h"
#include "core/window/client_layout.h"
#include "platform/handles.h"

namespace tovi::client {

enum class ButtonKind { secondary = 0, primary = 1, quiet = 2 };

// The colours one label is painted with.
struct StaticVisual {
    HBRUSH brush = nullptr;
    COLORREF bg = kColorWindow;
    COLORREF fg = kColorText;
};

struct AgentRow {
    std::string agentID;
    HWND name = nullptr, status = nullptr, connect = nullptr, launch = nullptr, install = nullptr,
         more = nullptr;
    // As its last detection found it; the state line is made from these and the
    // stored key, again whenever either changes.
    bool detected = false;  // until then the state line says it is being checked
    bool installed = false;
    bool connected = false;
    std::string version;
    HeldKeys held;  // the keys the agent's files send, compared and never shown
};

// The keyboard focus handed on from a control being turned off.
struct FocusMove {
    HWND from = nullptr;  // the control that had it
    HWND to = nullptr;    // where it went: the next enabled tab stop, or the window
};

// What a row button or row menu item means.
struct AgentButton {
    std::string agentID;
    AgentAction action;
};

// An update the user chose: its download folder and the checked setup in it.
struct ChosenUpdate;

// The system clock as seconds since 1970-01-01 UTC, as the account card reads it.
std::int64_t utcSecondsNow();

class MainWindow {
  public:
    MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Start-up, in order; false when the class or the window could not be made
    // (the user has been told).
    bool create(HINSTANCE instance);
    void loadStoredKeyIntoPanel();
    void show();
    // Writes the icon file and gives the window its icons once they are loaded.
    void loadIconsAsync();
    void refreshAgentsAsync();
    void refreshStoredKeyStatus();
    // The message loop with keyboard navigation; returns when the window is gone.
    int runMessageLoop();
    // The automatic update checks: the first a minute after start, then daily, unless
    // the build has no updater or the user or the administrator turned them off.
    void scheduleUpdateChecks();
    // After the loop: the checked setup the user chose to install, started; nothing
    // when no update was chosen.
    void startChosenUpdate();

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    // Message handlers (one per message of the window procedure).
    LRESULT onClose();
    LRESULT onComeToFront();
    LRESULT onDestroy();
    LRESULT onSize(LPARAM lParam);
    LRESULT onPaint();
    LRESULT onGetMinMaxInfo(LPARAM lParam);
    LRESULT onDrawItem(WPARAM wParam, LPARAM lParam);
    LRESULT onCommand(WPARAM wParam);
    LRESULT onCtlColorEdit(WPARAM wParam);
    LRESULT onCtlColorStatic(WPARAM wParam, LPARAM lParam);
    LRESULT onDpiChanged(WPARAM wParam, LPARAM lParam);
    LRESULT onActivate(WPARAM wParam, LPARAM lParam);
    LRESULT onUiQueue();
    LRESULT onVScroll(WPARAM wParam);
    LRESULT onMouseWheel(WPARAM wParam);
    LRESULT onTimer(WPARAM wParam);
    LRESULT onDropFiles(WPARAM wParam);
    LRESULT onMenuSelect(WPARAM wParam, LPARAM lParam);

    // Controls, fonts and tables.
    void createControls();
    void createAgentRows();
    HWND createControl(const wchar_t* className, std::string_view text, DWORD style, int id,
                       int role);
    HWND createStatic(std::string_view text, DWORD style, int role, bool onCard, COLORREF fg);
    HWND createButton(std::string_view text, int id, ButtonKind kind);
    void setStaticVisual(HWND label, HBRUSH brush, COLORREF bg, COLORREF fg);
    void applyFonts();
    int scale(int length96) const { return scaleLength(length96, dpi_); }

    // Layout and painting.
    void layoutControls();
    // Fitting the page to the screen and scrolling it.
    Edges workArea() const;
    void fitToWorkArea();
    int textHeight(std::string_view text, int role, UINT align, int width) const;
    int wrappedTextHeight(HWND label, int role, UINT align, int width) const;
    int labelTextHeight(HWND label, int width) const;  // in the label's own font
    void fitKeyDetail(int width) const;
    LayoutInput layoutInput() const;
    std::optional<ClientLayout> placePage();
    void relayoutForMessages();
    void scrollTo(int offset);
    void scrollIntoView(HWND control);
    void keepFocusInView();
    bool scrollByKey(const MSG& msg);
    void paintPremiumWindow();
    bool drawPremiumButton(const DRAWITEMSTRUCT& item);
    void showAgentMenu(const std::string& agentID);

    // View updates.
    void showInline(std::string_view text, bool isError);
    void showActivity(std::string_view text, bool isError);
    void setKeyBusy(bool busy);
    void setAgentBusy(const std::string& agentID, bool busy);
    bool agentBusy(const std::string& agentID) const;
    void updateAgentRow(const agents::AgentState& state);
    // What the agents' files say now, for the rows no action holds.
    void updateConnections(const std::vector<agents::AgentConnection>& connections);
    // The row's state line from what its detection found and the stored key; the
    // caller lays the page out again.
    void showRowState(const AgentRow& row);
    // Every free row's state line again: the stored key or a refusal changed.
    void restateRows();
    const AgentRow* findRow(std::string_view agentID) const;
    AgentRow* findRow(std::string_view agentID);

    // Commands.
    void toggleKeyShown();
    void openPurchasePage();
    void pressFocusedControl();

    // Key panel.
    std::string currentKey() const;
    void startConnectKey();
    void startRefreshStatus(const std::string& key);
    void applyStatus(const std::optional<keyStatusResponse>& record, const std::string& key);
    // The gateway's answer about a key noted, and the rows that send it stated again.
    void noteKeyAnswer(const std::string& key, const KeyAnswer& answer);
    void showStateLine(std::string_view text, bool isError);
    // The line under the state: the account and the key, fitted to its width.
    void setKeyDetail(std::string_view text);
    // A figure: an amount in the large figure font, words in the smaller one.
    void setFigure(HWND label, std::string_view text);
    // A failed refresh the user asked for: the failure texts and "—" for every figure.
    void showRefreshFailure(const std::string& key, const std::string& reason);

    // The account warning above the key card and the note under stale figures.
    void createAccountNotice();
    void placeAccountNotice(const ClientLayout& layout);
    void paintAccountNotice(HDC dc);
    void showAccountCard(const AccountCard& card);
    // The band, its button and the figure colours for card's warning; the figures
    // stay as they are (greyed when stale).
    void showWarning(const AccountCard& card, bool relayout);
    // The warning of the figures shown, made again for now: it follows the clock
    // even while no refresh brings a newer reply.
    void ageShownWarning();
    void showStaleFigures(const std::string& reason);
    void clearAccountNotice();
    void recolourFigures(bool greyed);

    // The figures refreshed on their own: a timer, the window's activation, and
    // the user's flows waiting for an automatic query to end.
    void noteStatusReply();
    void refreshAutomatically(RefreshTrigger trigger);
    void finishAutomaticRefresh(const std::string& key, KeyAnswer answer);
    bool deferWhileAutomaticRefresh(bool connect, const std::string& key);

    // Agent actions.
    void startAgentAction(const std::string& agentID, AgentAction action);
    // Runs the action on a worker with its row busy (the row was found free).
    // key: the one to connect with, when the caller has chosen it.
    // folder: where a command-line agent is launched; empty for any other action.
    void beginAgentAction(const Agent& record, AgentAction action,
                          const std::string* key = nullptr, const std::string& folder = {});
    // Starting a command-line agent in a folder: «Запустить» takes the agent's
    // newest folder or asks for one, «Запустить в папке…» always asks, a recent
    // folder of the menu or a drop on the row names one.
    void launchFromRow(const Agent& record, bool askAlways);
    std::optional<std::string> askLaunchFolder(const Agent& record);
    // The row whose controls span the point (client coordinates); nullptr elsewhere.
    const AgentRow* rowAtPoint(POINT point) const;
    // The activity line as it was before a recent folder of the menu was shown on it.
    void restoreActivityAfterMenu();
    // Before the agent's files go back to their original state: a worker finds that
    // state, then the box asks, and a yes begins the action. No state, or an error,
    // is said on the activity line instead.
    struct ActivityLine {
        std::string text;
        bool error = false;
    };
    void askRestoreOriginal(Agent record);
    void answerOriginalRead(const Agent& record, const ActivityLine& before,
                            const Result<agents::OriginalSettings>& original);

    // A newly connected key and agents that still send another: the inline message
    // offers to connect them again, and the offer's button does it for all at once.
    void createKeyUpdateButton();
    void placeKeyUpdateButton(const ClientLayout& layout);
    // The free connected rows whose agent sends another key than the stored one.
    std::vector<std::string> rowsHoldingAnotherKey() const;
    // The offer made again for the rows as they are now; withdrawn when none is left.
    void refreshKeyUpdateOffer();
    void withdrawKeyUpdateOffer();
    void startKeyUpdate();
    // One agent of the update ended; the last one says how it went.
    void noteKeyUpdateOutcome(const std::string& agentID, const std::string& name,
                              const std::optional<std::string>& error);

    // The updater: the band above the account warning, its button, the check button
    // under the version, the checks and the download on workers.
    void createUpdateBand();
    void placeUpdateBand(const ClientLayout& layout);
    void paintUpdateBand(HDC dc);
    void showUpdateState(UpdateState state);
    void onUpdateTimer();
    void startUpdateCheck(CheckOrigin origin);
    void finishUpdateCheck(CheckOrigin origin, const Result<UpdateManifest>& outcome);
    void pressUpdateAction();
    void startUpdateDownload();

    // Closing while agent actions run: the window stays until the last one ends.
    bool anyAgentBusy() const;
    void disableAllControls();
    void closeWhenActionsEnd();

    // Every control the window turns on or off goes through here: one that has the
    // keyboard hands it first to the next enabled tab stop (the window itself when
    // there is none), so that Tab and Shift+Tab keep working. Returns the hand-over;
    // empty when the focus did not move.
    FocusMove enableControls(std::initializer_list<HWND> controls, bool enabled);
    FocusMove enableControls(std::span<const HWND> controls, bool enabled);
    FocusMove handFocusOn(std::span<const HWND> leaving);
    // The keyboard back where a hand-over took it from, unless the user has moved it since.
    void giveFocusBack(const FocusMove& moved);
    void returnFocusToRow(const std::string& agentID);

    HWND hwnd_ = nullptr;
    unsigned dpi_ = kBaseDpi;
    Theme theme_;

    HWND titleLabel_ = nullptr, taglineLabel_ = nullptr, versionLabel_ = nullptr;
    HWND keyTitleLabel_ = nullptr, keyHintLabel_ = nullptr, keyCaptionLabel_ = nullptr;
    HWND keyEdit_ = nullptr, showKeyButton_ = nullptr, connectKeyButton_ = nullptr,
         refreshButton_ = nullptr, telegramButton_ = nullptr;
    HWND keyStateLabel_ = nullptr, keyDetailLabel_ = nullptr, inlineLabel_ = nullptr;
    std::array<HWND, 4> metricCaptionLabels_{};
    HWND balanceLabel_ = nullptr, spentLabel_ = nullptr, limitLabel_ = nullptr,
         expiryLabel_ = nullptr;
    HWND appsTitleLabel_ = nullptr, appsHintLabel_ = nullptr, activityLabel_ = nullptr;

    std::vector<HWND> controls_;     // every control, in creation order
    std::vector<Box> plannedBoxes_;  // where the controls being made go; empty after
    std::map<HWND, int> fontRoles_;
    std::map<HWND, StaticVisual> staticVisuals_;
    std::map<HWND, ButtonKind> buttonKinds_;
    std::vector<AgentRow> agentRows_;  // catalogue order
    std::map<int, AgentButton> agentButtons_;

    std::optional<ClientLayout> layout_;        // the cards and rows painting draws
    int scrollOffset_ = 0;                      // how far the page is scrolled up
    int laidOutWidth_ = 0, laidOutHeight_ = 0;  // the client area layout_ was made for
    bool layingOut_ = false;
    HWND lastFocus_ = nullptr;  // the focus last scrolled into view

    std::string keyDetailText_;  // the key's detail line whole; the label may show it shortened
    std::string storedKey_;      // the key in key.dat, as loaded at start-up or saved since
    KeyRefusals keyRefusals_;    // keys the gateway's last answer refused, with its words
    bool keyShown_ = false;
    bool keyBusy_ = false;
    std::map<std::string, bool, std::less<>> agentBusy_;
    std::map<std::string, RunningAction, std::less<>> runningActions_;  // by agent ID
    bool closing_ = false;  // the user closed the window; it waits for runningActions_
    // A row whose button had the keyboard when it became busy: that button, and
    // the control the keyboard was handed to.
    std::map<std::string, FocusMove, std::less<>> rowFocus_;
    RowFreshness rowFreshness_;
    platform::unique_hicon bigIcon_, smallIcon_;
    HWND focusBeforeDeactivation_ = nullptr;
    // While a row menu is open: its recent folders by command id, whole, and the
    // activity line they stand on while highlighted, to put back after.
    std::map<int, std::string> menuFolders_;
    std::optional<std::string> activityBeforeMenu_;
    StaticVisual activityVisualBeforeMenu_;

    HWND keyUpdateButton_ = nullptr;
    bool keyUpdateOffered_ = false;  // the inline message offers the update, its button shown
    // The offer stands while the inline message is the newly connected key's.
    bool keyJustConnected_ = false;
    struct KeyUpdate {
        std::vector<std::string> pending;  // agent IDs whose connect has not ended
        int updated = 0;
        std::vector<AgentFailure> failed;
    };
    std::optional<KeyUpdate> keyUpdate_;  // the update running

    HWND warningLabel_ = nullptr, warningButton_ = nullptr, staleLabel_ = nullptr;
    AccountWarning shownWarning_;  // the warning of the figures shown
    bool figuresShown_ = false;    // the figures come from a reply, not "—"
    bool staleShown_ = false;      // they are greyed: the last automatic refresh failed
    std::string figuresKey_;       // the key the figures are about
    LocalTimestamp figuresTime_;   // when their reply arrived, local time
    // That reply: its warning is made again as the clock moves on.
    std::optional<keyStatusResponse> figuresReply_;
    // Steady seconds of the last reply of any kind.
    std::optional<std::int64_t> lastReplyAt_;
    bool autoQueryRunning_ = false;
    // A connect or refresh the user asked for while an automatic query ran.
    struct WaitingFlow {
        bool connect = false;
        std::string key;
    };
    std::optional<WaitingFlow> waitingFlow_;
    FocusMove keyFocus_;  // where the keyboard was when a key task began, and went

    HWND updateLabel_ = nullptr, updateNotesLabel_ = nullptr, updateButton_ = nullptr,
         checkUpdatesButton_ = nullptr;
    std::optional<std::string> updateKey_;  // the publisher's key; none: no updater
    UpdateState updateState_;
    bool updateCheckRunning_ = false;
    bool manualCheckWaiting_ = false;  // the user asked while an automatic check ran
    // The downloaded and checked setup, kept until the window is gone.
    std::shared_ptr<ChosenUpdate> chosenUpdate_;
};

}  // namespace tovi::client
