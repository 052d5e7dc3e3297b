#include "platform/explorer.h"

#include <windows.h>
// After windows.h.
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>

#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::platform {
namespace {

struct IdListFreer {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using unique_idlist = std::unique_ptr<ITEMIDLIST, IdListFreer>;

Error shellError(HRESULT hr) {
    return systemError(HRESULT_FACILITY(hr) == FACILITY_WIN32
                           ? static_cast<std::uint32_t>(HRESULT_CODE(hr))
                           : static_cast<std::uint32_t>(hr));
}

// COM for one call on this thread; undone only when this call did it.
struct ComScope {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ~ComScope() {
        if (SUCCEEDED(hr)) CoUninitialize();
    }
};

}  // namespace

Status showFileInExplorer(std::string_view file) {
    const ComScope com;
    PIDLIST_ABSOLUTE parsed = nullptr;
    const HRESULT hr = SHParseDisplayName(utf16(file).c_str(), nullptr, &parsed, 0, nullptr);
    const unique_idlist item(parsed);
    if (FAILED(hr)) return shellError(hr);
    // No child items: the list names the one item to select, in the folder above it.
    const HRESULT shown = SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0);
    if (FAILED(shown)) return shellError(shown);
    return {};
}

Status openFolderInExplorer(std::string_view folder) {
    const ComScope com;
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", utf16(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) return systemError(static_cast<std::uint32_t>(GetLastError()));
    return {};
}

}  // namespace tovi::platform
