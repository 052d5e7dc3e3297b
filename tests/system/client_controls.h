#pragma once
// The Client's window as another process finds it: its class, and its children in
// z-order, which EnumChildWindows follows and Tab walks. That is the creation order,
// but for the update check button, the update band's controls, the account warning
// and its button, which stand where the page shows them: after the header, above the
// key card, and the inline message's button,
// which follows that message. Labels carry no command id; this
// order is the one way to tell them apart.
#include <cstddef>

namespace tovi::uitest {

inline constexpr char kWindowClass[] = "ToviHubMainWindowV3";

// The window's children in that order; row r's controls follow at kFirstRow + 6·r.
// The update band's controls, the account warning, its button and the inline
// message's button are hidden until needed; the check button in a build without an
// updater always.
enum ClientControl : size_t {
    kTitle,
    kTagline,
    kVersion,
    kCheckUpdates,  // «Проверить обновления»
    kUpdateText,
    kUpdateNotes,
    kUpdateAction,  // «Обновить» or «Повторить»
    kWarningText,
    kWarningAction,
    kKeyTitle,
    kKeyHint,
    kKeyCaption,
    kKeyEdit,
    kShowKey,
    kConnectKey,
    kRefresh,
    kTelegram,
    kKeyState,
    kKeyDetail,
    kInline,
    kUpdateKeys,  // the inline message's offer: «Обновить ключ в приложениях»
    kCaption0,
    kCaption1,
    kCaption2,
    kCaption3,
    kBalance,
    kSpent,
    kLimit,
    kExpiry,
    kAppsTitle,
    kAppsHint,
    kActivity,
    kFirstRow
};
enum RowControl : size_t { kRowName, kRowStatus, kRowConnect, kRowLaunch, kRowInstall, kRowMore };
// Catalogue order of the rows.
enum AgentIndex : size_t {
    kChatGpt,
    kCodexCli,
    kClaudeDesktop,
    kClaudeCode,
    kGrok,
    kOpenClaw,
    kHermes
};
inline constexpr size_t kRowCount = 7;
// The items of the menu a row's "•••" opens, in their order.
enum MenuItem : int { kMenuBackup, kMenuRestore, kMenuDisconnect, kMenuOriginal, kMenuCheck };
// After the rows, hidden until needed: the note beside figures a failed automatic
// refresh kept.
inline constexpr size_t kStaleNote = kFirstRow + 6 * kRowCount;
inline constexpr size_t kControlCount = kStaleNote + 1;

}  // namespace tovi::uitest
