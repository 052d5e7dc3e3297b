#include "platform/folder_picker.h"

// After windows.h.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/utf16.h"

namespace tovi::platform {
namespace {

// A COM interface pointer released on every way out.
template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

// COM for the dialog's life on this thread; undone only when this call did it.
struct ComScope {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ~ComScope() {
        if (SUCCEEDED(hr)) CoUninitialize();
    }
};

}  // namespace

std::string documentsFolder() {
    PWSTR path = nullptr;
    std::string out;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path))) out = utf8(path);
    CoTaskMemFree(path);
    return out;
}

std::optional<std::string> pickFolder(HWND owner, std::string_view title,
                                      std::string_view startFolder) {
    const ComScope com;
    if (FAILED(com.hr) && com.hr != RPC_E_CHANGED_MODE) return std::nullopt;
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog.p))))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(utf16(title).c_str());
    if (!startFolder.empty()) {
        ComPtr<IShellItem> start;
        if (SUCCEEDED(SHCreateItemFromParsingName(utf16(startFolder).c_str(), nullptr,
                                                  IID_PPV_ARGS(&start.p))))
            dialog->SetFolder(start.p);
    }
    if (FAILED(dialog->Show(owner))) return std::nullopt;  // «Отмена» included
    ComPtr<IShellItem> chosen;
    if (FAILED(dialog->GetResult(&chosen.p))) return std::nullopt;
    PWSTR path = nullptr;
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
    std::string out = utf8(path);
    CoTaskMemFree(path);
    return out;
}

}  // namespace tovi::platform
