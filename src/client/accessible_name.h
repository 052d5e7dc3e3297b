#pragma once
// Names that screen readers read for controls whose caption alone says too little
// (seven rows of the same "Подключить"). The control answers WM_GETOBJECT with
// the system's own accessible object for it, changed only in its name; nothing is
// made, and no accessibility library loaded, until a screen reader asks.
#include <windows.h>

#include <functional>
#include <string>

namespace tovi::client {

// Made afresh at every reading, so that it follows the control's current caption.
using SpokenName = std::function<std::string()>;

// Subclasses the control; false when it could not be (it keeps its caption as its name).
bool giveSpokenName(HWND control, SpokenName name);

}  // namespace tovi::client
