#pragma once
// The Client's icon: written out from the program's own payload at every start and
// loaded from that file.
#include <windows.h>

namespace tovi::client {

// Writes %LOCALAPPDATA%\tovi.hub\tovi.hub.ico (or the data folder's copy when
// LOCALAPPDATA is empty). Failures are ignored: the window then has no icon.
void ensureIconFile();

// The image of the given size from that file (the file holds several sizes, so the
// title bar and the task switcher each get a sharp one); null when there is none.
// The caller owns it.
HICON loadIcon(int size);

}  // namespace tovi::client
