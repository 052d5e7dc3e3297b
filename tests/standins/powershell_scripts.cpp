#include "powershell_scripts.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string_view>

namespace tovi::standin {
namespace {

// The scripts exactly as the setup writes them. "%s" stands for a single-quoted
// literal, "%n" for a decimal number; everything else must match character for
// character, so a literal that ends early (a quote the setup failed to double)
// makes the script unrecognised and nothing is done.
constexpr std::string_view kCreateShortcuts =
    "$ws=New-Object -ComObject WScript.Shell; $desktop=[Environment]::GetFolderPath('Desktop'); "
    "$programs=[Environment]::GetFolderPath('Programs'); $s=$ws.CreateShortcut((Join-Path "
    "$desktop 'tovi.hub.lnk')); $s.TargetPath=%s; $s.WorkingDirectory=%s; $s.IconLocation=%s; "
    "$s.Save(); $s2=$ws.CreateShortcut((Join-Path $programs 'tovi.hub.lnk')); $s2.TargetPath=%s; "
    "$s2.WorkingDirectory=%s; $s2.IconLocation=%s; $s2.Save();";
constexpr std::string_view kRemoveShortcuts =
    "Remove-Item -Force -ErrorAction SilentlyContinue (Join-Path "
    "([Environment]::GetFolderPath('Desktop')) 'tovi.hub.lnk'); Remove-Item -Force "
    "-ErrorAction SilentlyContinue (Join-Path ([Environment]::GetFolderPath('Programs')) "
    "'tovi.hub.lnk')";
constexpr std::string_view kRemoveFolder =
    "Wait-Process -Id %n -ErrorAction SilentlyContinue; Start-Sleep -Milliseconds 1200; "
    "Remove-Item -LiteralPath %s -Recurse -Force -ErrorAction SilentlyContinue";

// The same removal after a fixed pause only, without waiting for a process.
constexpr std::string_view kRemoveFolderAfterPause =
    "Start-Sleep -Milliseconds %n; Remove-Item -LiteralPath %s -Recurse -Force -ErrorAction "
    "SilentlyContinue";

std::wstring widen(std::string_view s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

bool isSingleQuote(wchar_t c) { return c == L'\'' || (c >= 0x2018 && c <= 0x201B); }

// PowerShell's reading of a single-quoted literal: any of its quote characters
// opens and closes it; two in a row stand for the second one.
bool readLiteral(std::wstring_view text, size_t& at, std::wstring& value) {
    if (at >= text.size() || !isSingleQuote(text[at])) return false;
    ++at;
    value.clear();
    while (at < text.size()) {
        const wchar_t c = text[at++];
        if (isSingleQuote(c)) {
            if (at < text.size() && isSingleQuote(text[at])) {
                value += text[at++];
                continue;
            }
            return true;
        }
        value += c;
    }
    return false;
}

// Matches the whole script against a pattern; the literals and numbers in order.
bool match(std::wstring_view script, std::string_view patternUtf8, std::vector<std::wstring>& values) {
    const std::wstring pattern = widen(patternUtf8);
    size_t at = 0;
    values.clear();
    for (size_t p = 0; p < pattern.size(); ++p) {
        if (pattern[p] == L'%' && p + 1 < pattern.size() && pattern[p + 1] == L's') {
            std::wstring value;
            if (!readLiteral(script, at, value)) return false;
            values.push_back(value);
            ++p;
        } else if (pattern[p] == L'%' && p + 1 < pattern.size() && pattern[p + 1] == L'n') {
            const size_t start = at;
            while (at < script.size() && script[at] >= L'0' && script[at] <= L'9') ++at;
            if (at == start) return false;
            values.emplace_back(script.substr(start, at - start));
            ++p;
        } else {
            if (at >= script.size() || script[at] != pattern[p]) return false;
            ++at;
        }
    }
    return at == script.size();
}

std::wstring folderPath(int csidl) {
    wchar_t path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

// WScript.Shell's CreateShortcut and Save on the shell link interfaces.
bool saveShortcut(const std::wstring& file, const std::wstring& target, const std::wstring& folder,
                  const std::wstring& iconLocation) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    // "path,index", split at the last comma as WScript.Shell does.
    const size_t comma = iconLocation.rfind(L',');
    const std::wstring iconFile = iconLocation.substr(0, comma);
    const int iconIndex = comma == std::wstring::npos ? 0 : _wtoi(iconLocation.c_str() + comma + 1);
    bool saved = SUCCEEDED(link->SetPath(target.c_str())) &&
                 SUCCEEDED(link->SetWorkingDirectory(folder.c_str())) &&
                 SUCCEEDED(link->SetIconLocation(iconFile.c_str(), iconIndex));
    IPersistFile* persist = nullptr;
    if (saved && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        saved = SUCCEEDED(persist->Save(file.c_str(), TRUE));
        persist->Release();
    } else {
        saved = false;
    }
    link->Release();
    return saved;
}

void removeTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..") removeTree(path + L"\\" + name);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

unsigned createShortcuts(const std::vector<std::wstring>& v) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool desktop = saveShortcut(folderPath(CSIDL_DESKTOPDIRECTORY) + L"\\tovi.hub.lnk", v[0], v[1], v[2]);
    const bool programs = desktop && saveShortcut(folderPath(CSIDL_PROGRAMS) + L"\\tovi.hub.lnk", v[3], v[4], v[5]);
    CoUninitialize();
    return desktop && programs ? 0 : 1;
}

unsigned removeShortcuts() {
    DeleteFileW((folderPath(CSIDL_DESKTOPDIRECTORY) + L"\\tovi.hub.lnk").c_str());
    DeleteFileW((folderPath(CSIDL_PROGRAMS) + L"\\tovi.hub.lnk").c_str());
    return 0;
}

unsigned removeFolderAfterPause(const std::vector<std::wstring>& v) {
    Sleep(static_cast<DWORD>(std::stoul(v[0])));
    removeTree(v[1]);
    return 0;
}

unsigned removeFolderAfter(const std::vector<std::wstring>& v) {
    const DWORD pid = static_cast<DWORD>(std::stoul(v[0]));
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) {
        WaitForSingleObject(process, INFINITE);
        CloseHandle(process);
    }
    Sleep(1200);
    removeTree(v[1]);
    return 0;
}

}  // namespace

std::optional<unsigned> runSetupScript(const std::vector<std::string>& args) {
    std::wstring script;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-Command") script = widen(args[i + 1]);
    }
    if (script.empty()) return std::nullopt;
    std::vector<std::wstring> values;
    if (match(script, kCreateShortcuts, values)) return createShortcuts(values);
    if (match(script, kRemoveShortcuts, values)) return removeShortcuts();
    if (match(script, kRemoveFolder, values)) return removeFolderAfter(values);
    if (match(script, kRemoveFolderAfterPause, values)) return removeFolderAfterPause(values);
    return std::nullopt;
}

}  // namespace tovi::standin
