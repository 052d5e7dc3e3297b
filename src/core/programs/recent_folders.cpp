/*
 * Keeps each agent's recent folders newest first, comparing them through folderIdentity so that
 * two spellings of one folder count once. Every change builds a new list and passes it through
 * cleanedRecentFolders, which drops blanks and repeats and enforces the limit.
 */
#include "core/programs/recent_folders.h"

#include <algorithm>

#include "core/base/text.h"

namespace tovi {

std::string folderIdentity(std::string_view folder) {
    std::string out = unicodeLower(trimSpace(folder));
    // For example, " C:/Work/ " gives "c:\work". "C:\", "C:" and "c:/" all give "c:\": stripping
    // leaves "c:", and the check below restores the separator.
    std::replace(out.begin(), out.end(), '/', '\\');
    while (out.size() > 1 && out.back() == '\\') out.pop_back();
    // "c:" alone names the drive's current folder, not its root.
    if (out.size() == 2 && out[1] == ':') out += '\\';
    return out;
}

std::vector<std::string> withRecentFolder(const std::vector<std::string>& recent,
                                          std::string_view folder) {
    if (trimSpace(folder).empty()) return cleanedRecentFolders(recent);
    // Putting folder first makes cleaning drop any older spelling after it, so the new spelling
    // wins and the oldest folder beyond the limit goes.
    std::vector<std::string> out{std::string(folder)};
    for (const std::string& f : recent) out.push_back(f);
    return cleanedRecentFolders(out);
}

std::vector<std::string> withoutFolder(const std::vector<std::string>& recent,
                                       std::string_view folder) {
    const std::string gone = folderIdentity(folder);
    std::vector<std::string> out;
    for (const std::string& f : recent) {
        if (folderIdentity(f) != gone) out.push_back(f);
    }
    return cleanedRecentFolders(out);
}

std::vector<std::string> cleanedRecentFolders(const std::vector<std::string>& stored) {
    std::vector<std::string> out;
    std::vector<std::string> seen;
    for (const std::string& f : stored) {
        // Only the first spelling of each folder is kept, exactly as stored.
        if (out.size() == kRecentFolderLimit) break;
        if (trimSpace(f).empty()) continue;
        std::string identity = folderIdentity(f);
        if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
        seen.push_back(std::move(identity));
        out.push_back(f);
    }
    return out;
}

std::string parentFolder(std::string_view path) {
    const size_t at = path.find_last_of("\\/");
    if (at == std::string_view::npos) return {};
    // The root of a drive keeps its separator: "C:\b.txt" lies in "C:\".
    if (at == 2 && path[1] == ':') return std::string(path.substr(0, 3));
    // A path whose only separator leads, such as "\x", has no folder to give.
    if (at == 0) return {};
    return std::string(path.substr(0, at));
}

}  // namespace tovi
