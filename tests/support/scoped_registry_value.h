#pragma once
// Registry values a test replaces for its own life: one value, and the search path
// a program started now gets (the Path values Explorer joins).
#include <windows.h>

#include <string>
#include <vector>

#include "platform/utf16.h"

namespace tovi::testing_support {

// Replaces one registry value for the life of the object and puts the old one
// (or its absence) back after.
class ScopedRegistryValue {
public:
    ScopedRegistryValue(HKEY root, const wchar_t* key, const wchar_t* name) : key_(nullptr), name_(name) {
        RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
        DWORD bytes = 0;
        if (RegQueryValueExW(key_, name_.c_str(), nullptr, &type_, nullptr, &bytes) == ERROR_SUCCESS) {
            old_.resize(bytes);
            had_ = RegQueryValueExW(key_, name_.c_str(), nullptr, &type_, old_.data(), &bytes) == ERROR_SUCCESS;
            old_.resize(bytes);
        }
    }
    ~ScopedRegistryValue() {
        if (had_) {
            RegSetValueExW(key_, name_.c_str(), 0, type_, old_.data(), static_cast<DWORD>(old_.size()));
        } else {
            RegDeleteValueW(key_, name_.c_str());
        }
        RegCloseKey(key_);
    }
    ScopedRegistryValue(const ScopedRegistryValue&) = delete;
    ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

    void setExpandable(const std::string& value) {
        const std::wstring wide = platform::utf16(value);
        RegSetValueExW(key_, name_.c_str(), 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                       static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    }

    // The value absent, until the object puts the old one back.
    void remove() { RegDeleteValueW(key_, name_.c_str()); }

    void setDword(DWORD value) {
        RegSetValueExW(key_, name_.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }

private:
    HKEY key_;
    std::wstring name_;
    DWORD type_ = REG_NONE;
    std::vector<BYTE> old_;
    bool had_ = false;
};

// The machine's Path left empty and the user's set to path, so that the search
// path of a program started now is exactly path; both put back afterwards.
class ScopedSearchPath {
public:
    void set(const std::string& path) {
        machine_.setExpandable("");
        user_.setExpandable(path);
    }

private:
    ScopedRegistryValue machine_{HKEY_LOCAL_MACHINE,
                                 L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", L"Path"};
    ScopedRegistryValue user_{HKEY_CURRENT_USER, L"Environment", L"Path"};
};

}  // namespace tovi::testing_support
