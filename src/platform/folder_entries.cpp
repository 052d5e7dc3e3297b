#include "platform/folder_entries.h"

#include <windows.h>

#include "platform/handles.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::platform {

Result<std::vector<FolderEntry>> listFolder(std::string_view folder) {
    std::wstring pattern = utf16(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    const unique_find search(
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!search) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return std::vector<FolderEntry>{};  // an empty folder
        return systemError(code);
    }
    std::vector<FolderEntry> entries;
    do {
        const std::wstring_view name(data.cFileName);
        if (name == L"." || name == L"..") continue;
        const bool folderEntry = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        if (folderEntry && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        entries.push_back(FolderEntry{utf8(name), folderEntry});
    } while (FindNextFileW(search.get(), &data));
    if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES) return systemError(code);
    return entries;
}

std::optional<std::vector<FolderEntry>> listFolderEntries(std::string_view folder) {
    auto entries = listFolder(folder);
    if (!entries) return std::nullopt;
    return std::move(*entries);
}

Result<std::vector<std::string>> listFileNames(std::string_view folder) {
    auto entries = listFolder(folder);
    if (!entries) return entries.error();
    std::vector<std::string> names;
    for (auto& e : *entries)
        if (!e.folder) names.push_back(std::move(e.name));
    return names;
}

bool isFolder(std::string_view path) {
    const DWORD attributes = GetFileAttributesW(utf16(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace tovi::platform
