#include "platform/files.h"

#include <windows.h>

#include <limits>

#include "platform/handles.h"
#include "platform/string_buffer.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::platform {

namespace {

// An antivirus or indexer can hold a file just written for a moment; Windows then
// answers these codes to a rename or delete. Waits grow to about 0.3 s in all.
bool isTransient(DWORD code) {
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
           code == ERROR_LOCK_VIOLATION;
}

template <class Step>
DWORD withRetry(Step step) {
    DWORD wait = 10;
    for (;;) {
        if (step()) return ERROR_SUCCESS;
        const DWORD code = GetLastError();
        if (!isTransient(code) || wait > 160) return code;
        Sleep(wait);
        wait *= 2;
    }
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The part before the last element, or empty when path is a root ("C:", "\\server\share").
std::wstring parentOf(const std::wstring& path) {
    size_t end = path.size();
    while (end > 0 && isSeparator(path[end - 1])) --end;
    while (end > 0 && !isSeparator(path[end - 1])) --end;
    while (end > 0 && isSeparator(path[end - 1])) --end;
    if (end == 0) return {};
    std::wstring parent = path.substr(0, end);
    // "C:" on its own is a drive, not a folder to create.
    if (parent.size() == 2 && parent[1] == L':') return {};
    // "\\server\share": the share itself cannot be created.
    if (path.rfind(L"\\\\", 0) == 0 && parent.find(L'\\', 2) == std::wstring::npos) return {};
    return parent;
}

Status createFolders(const std::wstring& path) {
    if (path.empty() || isFolder(path)) return {};
    const std::wstring parent = parentOf(path);
    if (!parent.empty() && parent != path) {
        if (Status s = createFolders(parent); !s) return s;
    }
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    const DWORD code = GetLastError();
    // Another thread or process may have created it in the meantime.
    if (code == ERROR_ALREADY_EXISTS && isFolder(path)) return {};
    return systemError(code);
}

}  // namespace

bool isNotFound(const Error& error) {
    return error.code == ERROR_FILE_NOT_FOUND || error.code == ERROR_PATH_NOT_FOUND;
}

Result<std::string> readFile(std::string_view path) {
    unique_handle file(CreateFileW(utf16(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return lastError();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return lastError();
    if (static_cast<unsigned long long>(size.QuadPart) > std::numeric_limits<size_t>::max() / 2)
        return systemError(ERROR_NOT_ENOUGH_MEMORY);
    std::string content;
    content.resize(static_cast<size_t>(size.QuadPart));
    size_t filled = 0;
    // Read to the end even when the file grows or shrinks meanwhile.
    for (;;) {
        if (filled == content.size()) content.resize(content.size() + 4096);
        const DWORD want = static_cast<DWORD>(std::min<size_t>(content.size() - filled, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file.get(), content.data() + filled, want, &got, nullptr)) return lastError();
        if (got == 0) break;
        filled += got;
    }
    content.resize(filled);
    return content;
}

Status writeFile(std::string_view path, std::string_view content) {
    unique_handle file(CreateFileW(utf16(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return lastError();
    size_t written = 0;
    while (written < content.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - written, 1u << 30));
        DWORD done = 0;
        if (!WriteFile(file.get(), content.data() + written, chunk, &done, nullptr)) return lastError();
        written += done;
    }
    // The file must be whole on disk before a rename makes it the real one.
    if (!FlushFileBuffers(file.get())) return lastError();
    return {};
}

Status createDirectories(std::string_view path) { return createFolders(utf16(path)); }

bool pathExists(std::string_view path) {
    const std::wstring wide = utf16(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    // A link counts only when what it points to exists; opening follows it.
    unique_handle target(CreateFileW(wide.c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return target.valid();
}

bool fileEntryExists(std::string_view path) {
    const DWORD attributes = GetFileAttributesW(utf16(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Status replaceFile(std::string_view temporaryPath, std::string_view targetPath) {
    const std::wstring from = utf16(temporaryPath);
    const std::wstring to = utf16(targetPath);
    // Windows refuses to replace or delete a read-only file but lets it be renamed,
    // so the fallback below would swap it out; and a process with the right to
    // ignore the attribute (an administrator's, or root's under Wine) would write
    // through it. The attribute is the user's "leave this alone": refused up front.
    if (const DWORD attributes = GetFileAttributesW(to.c_str());
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return systemError(ERROR_ACCESS_DENIED);

    const auto move = [](const std::wstring& source, const std::wstring& target, DWORD flags) {
        return withRetry([&] { return MoveFileExW(source.c_str(), target.c_str(), flags) != FALSE; });
    };
    constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    const DWORD firstCode = move(from, to, kReplace);
    if (firstCode == ERROR_SUCCESS) return {};
    // Without a temporary file there is nothing to move in; the target stays.
    if (GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES) return systemError(firstCode);

    // The target could not be replaced in one step (Windows refuses while another
    // program has it open without delete sharing, Wine while any handle is open):
    // move it aside, move the temporary file in, and only then let the old content
    // go. Every step is checked; a failure puts the old content back, so the user's
    // file is never left missing and no copy of it is left beside it.
    const std::wstring aside = to + L".tovihub-old";
    const DWORD asideCode = move(to, aside, MOVEFILE_REPLACE_EXISTING);
    const bool targetMoved = asideCode == ERROR_SUCCESS;
    if (!targetMoved && !isNotFound(systemError(asideCode))) return systemError(asideCode);

    const DWORD renameCode = move(from, to, kReplace);
    if (renameCode != ERROR_SUCCESS) {
        if (targetMoved) {
            if (const DWORD backCode = move(aside, to, MOVEFILE_REPLACE_EXISTING); backCode != ERROR_SUCCESS)
                return systemError(backCode);
        }
        return systemError(renameCode);
    }
    if (!targetMoved) return {};
    const DWORD deleteCode = withRetry([&] { return DeleteFileW(aside.c_str()) != FALSE; });
    if (deleteCode == ERROR_SUCCESS) return {};
    // The old content cannot be let go: undo the swap rather than report success with
    // a stray copy beside the file.
    if (const DWORD undoCode = move(to, from, kReplace); undoCode != ERROR_SUCCESS)
        return systemError(undoCode);
    if (const DWORD backCode = move(aside, to, MOVEFILE_REPLACE_EXISTING); backCode != ERROR_SUCCESS)
        return systemError(backCode);
    return systemError(deleteCode);
}

Status writeFileReplacing(std::string_view path, std::string_view content,
                          std::string_view temporarySuffix) {
    const std::string temporary = std::string(path) + std::string(temporarySuffix);
    Status written = writeFile(temporary, content);
    if (written) written = replaceFile(temporary, path);
    // The new content may hold a key: a write that did not happen leaves no copy of
    // it beside the file (a partial one included).
    if (!written) (void)DeleteFileW(utf16(temporary).c_str());
    return written;
}

Status deleteFile(std::string_view path) {
    if (!DeleteFileW(utf16(path).c_str())) return lastError();
    return {};
}

std::string fullPath(std::string_view path) {
    const std::wstring wide = utf16(path);
    Result<std::wstring> full = readGrowingText([&](wchar_t* buffer, std::size_t capacity) -> Result<std::size_t> {
        const DWORD n = GetFullPathNameW(wide.c_str(), capacityOf(capacity), buffer, nullptr);
        if (n == 0) return lastError();
        return n;  // when too small: the size needed, terminator included
    });
    return full ? utf8(*full) : std::string(path);
}

}  // namespace tovi::platform
