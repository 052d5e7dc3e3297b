#pragma once
// The Client's window as another process finds it: its class, and its children in
// creation order (EnumChildWindows lists them so). Labels carry no command id; this
// order is the one way to tell them apart.
#include <cstddef>

namespace tovi::uitest {

inline constexpr char kWindowClass[] = "ToviHubMainWindowV3";

// Creation order of the window's children; row r's controls follow at kFirstRow + 6·r.
enum ClientControl : size_t {
    kTitle,
    kTagline,
    kVersion,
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
// Created after the rows, hidden until needed: the account warning, the button
// beside it, and the note beside figures a failed automatic refresh kept.
enum NoticeControl : size_t {
    kWarningText = kFirstRow + 6 * kRowCount,
    kWarningAction,
    kStaleNote
};
inline constexpr size_t kControlCount = kStaleNote + 1;

}  // namespace tovi::uitest
