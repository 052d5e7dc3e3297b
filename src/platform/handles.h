#pragma once
// One owner for every Win32 handle: unique_ptr with a deleter per close function.
#include <windows.h>
#include <bcrypt.h>
#include <winhttp.h>

#include <memory>
#include <utility>

namespace tovi::platform {

namespace detail {

// The deleter of unique_ptr owners: calls close on a handle that is not null.
template <auto close>
struct Closer {
    template <class Handle>
    void operator()(Handle h) const {
        if (h) close(h);
    }
};

// For kernel objects and searches, INVALID_HANDLE_VALUE is no handle either.
template <auto close>
struct KernelCloser {
    void operator()(HANDLE h) const {
        if (h && h != INVALID_HANDLE_VALUE) close(h);
    }
};

inline void closeBcryptAlgorithm(BCRYPT_ALG_HANDLE h) { BCryptCloseAlgorithmProvider(h, 0); }

using HandleCloser = KernelCloser<&CloseHandle>;
using FindCloser = KernelCloser<&FindClose>;
using HkeyCloser = Closer<&RegCloseKey>;
using LocalFreer = Closer<&LocalFree>;
using GdiDeleter = Closer<&DeleteObject>;
using IconDestroyer = Closer<&DestroyIcon>;
using MenuDestroyer = Closer<&DestroyMenu>;
using HinternetCloser = Closer<&WinHttpCloseHandle>;
using BcryptAlgorithmCloser = Closer<&closeBcryptAlgorithm>;
using BcryptHashDestroyer = Closer<&BCryptDestroyHash>;
using EnvironmentStringsFreer = Closer<&FreeEnvironmentStringsW>;

}  // namespace detail

// Kernel handle; both null and INVALID_HANDLE_VALUE count as empty.
class unique_handle {
public:
    unique_handle() = default;
    explicit unique_handle(HANDLE h) : h_(h) {}
    unique_handle(const unique_handle&) = delete;
    unique_handle& operator=(const unique_handle&) = delete;
    unique_handle(unique_handle&& o) noexcept : h_(o.release()) {}
    unique_handle& operator=(unique_handle&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    ~unique_handle() { reset(); }

    HANDLE get() const { return h_; }
    bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }
    HANDLE release() {
        HANDLE h = h_;
        h_ = nullptr;
        return h;
    }
    void reset(HANDLE h = nullptr) {
        detail::HandleCloser{}(h_);
        h_ = h;
    }
    HANDLE* put() {
        reset();
        return &h_;
    }

private:
    HANDLE h_ = nullptr;
};

using unique_hkey = std::unique_ptr<std::remove_pointer_t<HKEY>, detail::HkeyCloser>;
template <class T>
using unique_hlocal = std::unique_ptr<T, detail::LocalFreer>;
template <class T>
using unique_gdi = std::unique_ptr<std::remove_pointer_t<T>, detail::GdiDeleter>;
using unique_hfont = unique_gdi<HFONT>;
using unique_hbrush = unique_gdi<HBRUSH>;
using unique_hpen = unique_gdi<HPEN>;
using unique_hbitmap = unique_gdi<HBITMAP>;
using unique_hicon = std::unique_ptr<std::remove_pointer_t<HICON>, detail::IconDestroyer>;
using unique_hmenu = std::unique_ptr<std::remove_pointer_t<HMENU>, detail::MenuDestroyer>;
// A WinHTTP session, connection or request.
using unique_hinternet = std::unique_ptr<void, detail::HinternetCloser>;
// BCryptOpenAlgorithmProvider and BCryptCreateHash.
using unique_bcrypt_algorithm = std::unique_ptr<void, detail::BcryptAlgorithmCloser>;
using unique_bcrypt_hash = std::unique_ptr<void, detail::BcryptHashDestroyer>;
// GetEnvironmentStringsW's block.
using unique_environment_strings = std::unique_ptr<wchar_t, detail::EnvironmentStringsFreer>;

// FindFirstFileW/FindFirstFileExW search; INVALID_HANDLE_VALUE counts as empty.
class unique_find {
public:
    unique_find() = default;
    explicit unique_find(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    unique_find(const unique_find&) = delete;
    unique_find& operator=(const unique_find&) = delete;
    unique_find(unique_find&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    unique_find& operator=(unique_find&& o) noexcept {
        if (this != &o) {
            detail::FindCloser{}(h_);
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    ~unique_find() { detail::FindCloser{}(h_); }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HANDLE h_ = nullptr;
};

// BeginPaint/EndPaint for one WM_PAINT.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { EndPaint(hwnd_, &ps_); }
    HDC dc() const { return dc_; }
    const RECT& area() const { return ps_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_ = nullptr;
};

// SelectObject with the previous object put back at the end of the scope.
class SelectScope {
public:
    SelectScope(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;
    ~SelectScope() {
        if (old_) SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// GetDC/ReleaseDC.
class WindowDC {
public:
    explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

}  // namespace tovi::platform
