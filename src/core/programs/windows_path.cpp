/*
 * Works on Windows path text only, never the disk. cleanWindowsPath turns slashes into backslashes
 * and takes off a volume (a drive letter or \\server\share). It notes whether a backslash follows
 * the volume, walks the elements with a stack and joins them again. joinPath, folderOf and
 * fileNameOf accept either slash.
 */
#include "core/programs/windows_path.h"

#include <vector>

namespace tovi {

std::string cleanWindowsPath(std::string_view input) {
    std::string s(input);
    for (char& c : s)
        if (c == '/') c = '\\';
    std::string volume;
    size_t pos = 0;
    if (s.size() >= 2 && s[1] == ':' &&
        ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
        volume = s.substr(0, 2);
        pos = 2;
    } else if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
        // \\server\share is the volume of a network path.
        size_t server = s.find('\\', 2);
        // Both the server name and the share must be non-empty. Otherwise there is no volume and
        // the text is read as a rooted path, so "\\\x" becomes "\x".
        if (server != std::string::npos && server > 2) {
            size_t share = s.find('\\', server + 1);
            if (share == std::string::npos) share = s.size();
            if (share > server + 1) {
                volume = s.substr(0, share);
                pos = share;
            }
        }
    }
    // For "\\srv\share\a", pos stops at the backslash after the share, so the result keeps it;
    // "\\srv\share" alone is not rooted and comes back as it was.
    const bool rooted = pos < s.size() && s[pos] == '\\';
    std::vector<std::string> parts;
    while (pos <= s.size()) {
        size_t next = s.find('\\', pos);
        if (next == std::string::npos) next = s.size();
        std::string part = s.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        // At the root a ".." is dropped, so "C:\..\a" gives "C:\a". In a relative path it is kept
        // when only ".." precedes it, so "..\..\a" stays whole.
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!rooted) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string out = volume;
    if (rooted) out += '\\';
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '\\';
        out += parts[i];
    }
    // A path whose elements all cancel, as "a\.." does, gives ".".
    if (out.empty()) return ".";
    return out;
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder adds no separator, so joinPath("", "x") is "x".
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += name;
    return path;
}

std::string_view folderOf(std::string_view path) {
    // The separator itself is cut off, so the folder of "C:\x" is "C:", not "C:\".
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view fileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace tovi
