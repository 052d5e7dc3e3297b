#pragma once
// Every control id, command id and private message of the Client's window.
#include <windows.h>

#include "core/window/action_texts.h"

namespace tovi::client {

inline constexpr int kKeyEditId = 1001;
inline constexpr int kConnectKeyId = 1002;
inline constexpr int kRefreshId = 1003;
inline constexpr int kShowKeyId = 1004;
inline constexpr int kCloseWindowId = 1005;  // no control carries it
inline constexpr int kTelegramId = 1006;
inline constexpr int kWarningActionId = 1007;  // the button beside the account warning
inline constexpr int kUpdateKeysId = 1008;     // the inline message's offer to update the agents
inline constexpr int kUpdateActionId = 1009;   // the update band's button
inline constexpr int kCheckUpdatesId = 1010;   // «Проверить обновления»

// The timer that refreshes the account figures.
inline constexpr UINT_PTR kStatusTimerId = 1;
// The timer of the automatic update checks.
inline constexpr UINT_PTR kUpdateTimerId = 2;

// Row i's buttons are kRowButtonBase + 10·i + 0..3 (connect, launch, install,
// more); its menu items kRowMenuBase + 10·i + 0..4 (backup, restore, disconnect,
// back to the original settings, the connection check).
inline constexpr int kRowButtonBase = 2000;
inline constexpr int kRowMenuBase = 4000;
inline constexpr int kRowIdStride = 10;
// Row i's recent folders in its menu: kRecentFolderMenuBase + 10·i + 0..4, newest first.
inline constexpr int kRecentFolderMenuBase = 6000;

inline constexpr int rowButtonId(int row, int slot) {
    return kRowButtonBase + kRowIdStride * row + slot;
}
inline constexpr int rowMenuId(int row, int slot) {
    return kRowMenuBase + kRowIdStride * row + slot;
}
inline constexpr int recentFolderMenuId(int row, int index) {
    return kRecentFolderMenuBase + kRowIdStride * row + index;
}
// The command id of an action's button or menu item in row i.
inline int actionCommandId(int row, AgentAction action) {
    const AgentActionWords& words = actionWords(action);
    return words.place == ActionPlace::rowButton ? rowButtonId(row, words.slot)
                                                 : rowMenuId(row, words.slot);
}

// Posted once for every function queued for the UI thread.
inline constexpr UINT kUiQueueMessage = WM_APP + 1;
// Sent by a second start of the Client to the running one: restore the window and
// come to the front.
inline constexpr UINT kComeToFrontMessage = WM_APP + 2;

// The caption of the window and of every message box it shows.
inline constexpr wchar_t kWindowTitle[] = L"tovi.hub";

// The main window's class; a second start finds the running Client by it.
inline constexpr wchar_t kMainWindowClass[] = L"ToviHubMainWindowV3";

}  // namespace tovi::client
