/*
 * Deletes a folder tree depth first through the wide Win32 calls. removeTree starts only on an
 * existing folder; removeEntry clears the read-only flag, empties real folders by enumeration,
 * then removes the entry itself. Every failure along the way is ignored.
 */
#include "installer/remove_tree.h"

#include <windows.h>

#include <string>

#include "platform/handles.h"
#include "platform/utf16.h"

namespace tovi::installer {
namespace {

void removeEntry(const std::wstring& path, DWORD attributes) {
    // Read-only entries are removed too, as the user asked for all of it to go.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    // A folder that is a reparse point (a junction or a folder link) is not enumerated, so its
    // target's contents are never touched; RemoveDirectoryW below removes only the link.
    if (folder && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW entry;
        platform::unique_find search(FindFirstFileW((path + L"\\*").c_str(), &entry));
        if (search) {
            do {
                const std::wstring name = entry.cFileName;
                // Skipping these keeps the recursion from re-entering the same folder or climbing
                // to its parent.
                if (name == L"." || name == L"..") continue;
                removeEntry(path + L"\\" + name, entry.dwFileAttributes);
            } while (FindNextFileW(search.get(), &entry));
        }
    }
    if (folder) {
        RemoveDirectoryW(path.c_str());
    } else {
        DeleteFileW(path.c_str());
    }
}

}  // namespace

void removeTree(std::string_view folder) {
    if (folder.empty()) return;
    const std::wstring path = platform::utf16(folder);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path or a plain file is left alone.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    removeEntry(path, attributes);
}

}  // namespace tovi::installer
