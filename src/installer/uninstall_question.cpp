#include "installer/uninstall_question.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <memory>
#include <string>

#include "installer/message_box.h"
#include "installer/product.h"
#include "platform/utf16.h"

namespace tovi::installer {
namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

struct LibraryFreer {
    void operator()(HMODULE library) const { FreeLibrary(library); }
};
using unique_library = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFreer>;

// Loaded at run time: a static import of the common controls would be loaded
// before the setup restricts where libraries come from. The manifest's dependency
// makes this the version 6 library, the one with task dialogs.
TaskDialogIndirectFunction taskDialogIndirect(const unique_library& library) {
    if (!library) return nullptr;
    return reinterpret_cast<TaskDialogIndirectFunction>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "TaskDialogIndirect")));
}

}  // namespace

UninstallAnswer askUninstall() {
    const unique_library library(LoadLibraryW(L"comctl32.dll"));
    const TaskDialogIndirectFunction show = taskDialogIndirect(library);
    if (!show) return {msg(kUninstallQuestion, kAskStyle) == kAnswerYes, false};
    const std::wstring caption = platform::utf16(kCaption);
    const std::wstring instruction = platform::utf16(kUninstallInstruction);
    const std::wstring details = platform::utf16(kUninstallDetails);
    const std::wstring option = platform::utf16(kDisconnectAgentsOption);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.dwFlags = TDF_VERIFICATION_FLAG_CHECKED | TDF_USE_HICON_MAIN;
    config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
    config.pszWindowTitle = caption.c_str();
    config.hMainIcon = LoadIconW(nullptr, IDI_QUESTION);
    config.pszMainInstruction = instruction.c_str();
    config.pszContent = details.c_str();
    config.pszVerificationText = option.c_str();
    config.nDefaultButton = IDYES;
    int button = 0;
    BOOL checked = TRUE;
    if (FAILED(show(&config, &button, nullptr, &checked)))
        return {msg(kUninstallQuestion, kAskStyle) == kAnswerYes, false};
    return {button == IDYES, button == IDYES && checked != FALSE};
}

}  // namespace tovi::installer
