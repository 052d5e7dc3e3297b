// The control's own accessible object: the system's standard one for the control,
// with the spoken name in place of the caption. oleacc, ole32 and oleaut32 are
// imported lazily (delay_imports.cmake), so they load only when a screen reader asks.
#include "client/accessible_name.h"

#include <objbase.h>
#include <oleauto.h>

#include <new>
#include <utility>

// IID_IAccessible defined here: the one in the import libraries made Wine's
// oleacc answer E_NOINTERFACE.
#include <initguid.h>
// (after initguid.h, whose definitions it needs)
#include <oleacc.h>

#include "platform/utf16.h"

namespace tovi::client {

namespace {

constexpr wchar_t kSubclassProperty[] = L"tovi.hub.spokenName";

bool isSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Everything but the name is the standard object's answer. The object is handed
// to other processes through COM, which counts its references from any thread.
class NamedAccessible final : public IAccessible, public IOleWindow {
  public:
    NamedAccessible(IAccessible* standard, HWND control, SpokenName name)
        : standard_(standard), control_(control), name_(std::move(name)) {}
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
        } else if (iid == IID_IOleWindow) {
            *out = static_cast<IOleWindow*>(this);
        } else {
            // Other interfaces of the standard object would answer as a different
            // object; a button has no children to enumerate anyway.
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IOleWindow: how a reader finds the control from the object.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
        if (!out) return E_POINTER;
        *out = control_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch: the standard object's (late-bound callers get its caption).
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argError) override {
        return standard_->Invoke(id, iid, lcid, flags, params, result, exception, argError);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        if (!isSelf(child)) return standard_->get_accName(child, out);
        if (!out) return E_POINTER;
        const std::wstring name = platform::utf16(name_());
        *out = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
        return standard_->get_accParent(out);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* out) override {
        return standard_->get_accChildCount(out);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return standard_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
        return standard_->get_accValue(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return standard_->get_accDescription(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
        return standard_->get_accRole(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
        return standard_->get_accState(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
        return standard_->get_accHelp(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        return standard_->get_accKeyboardShortcut(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        return standard_->get_accFocus(out);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
        return standard_->get_accSelection(out);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
        return standard_->get_accDefaultAction(child, out);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* out) override {
        return standard_->accNavigate(direction, start, out);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        return standard_->accHitTest(x, y, out);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

  private:
    ~NamedAccessible() { standard_->Release(); }

    LONG references_ = 1;
    IAccessible* standard_;  // owned: one reference, released with this object
    HWND control_;
    SpokenName name_;
};

// What a subclassed control keeps: its class's procedure and its name.
struct SpokenControl {
    WNDPROC original = nullptr;
    SpokenName name;
};

// The object handed to other processes is marshalled by COM, which the UI thread
// joins (single-threaded, as window threads do) on the first question.
bool joinCom() {
    static bool joined = false;
    if (!joined) {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // RPC_E_CHANGED_MODE: this thread is already in COM, in another apartment.
        joined = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
    }
    return joined;
}

// The answer to WM_GETOBJECT for the client area; 0 when there is none (the
// control then answers as its class does).
LRESULT answerWithNamedObject(HWND control, WPARAM wParam, const SpokenControl& spoken) {
    if (!joinCom()) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&standard))) ||
        !standard)
        return 0;
    auto* named = new (std::nothrow) NamedAccessible(standard, control, spoken.name);
    if (!named) {
        standard->Release();
        return 0;
    }
    // The reader's reference is taken by the marshalling; ours goes now.
    const LRESULT answer =
        LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(named));
    named->Release();
    return answer < 0 ? 0 : answer;
}

LRESULT CALLBACK spokenControlProc(HWND control, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* spoken = static_cast<SpokenControl*>(GetPropW(control, kSubclassProperty));
    if (!spoken) return DefWindowProcW(control, msg, wParam, lParam);
    const WNDPROC original = spoken->original;
    if (msg == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        if (const LRESULT answer = answerWithNamedObject(control, wParam, *spoken)) return answer;
    } else if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(control, kSubclassProperty);
        delete spoken;
    }
    return CallWindowProcW(original, control, msg, wParam, lParam);
}

}  // namespace

bool giveSpokenName(HWND control, SpokenName name) {
    if (!control || GetPropW(control, kSubclassProperty)) return false;
    auto* spoken = new (std::nothrow) SpokenControl{nullptr, std::move(name)};
    if (!spoken) return false;
    if (!SetPropW(control, kSubclassProperty, spoken)) {
        delete spoken;
        return false;
    }
    spoken->original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(spokenControlProc)));
    if (!spoken->original) {
        RemovePropW(control, kSubclassProperty);
        delete spoken;
        return false;
    }
    return true;
}

}  // namespace tovi::client
