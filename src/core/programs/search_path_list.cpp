/*
 * Splits ";" lists that may hold quoted parts, and merges three PATH values into one, comparing
 * folders through folderKey and keeping first-seen order. The merged text is written so that
 * searchListEntries reads the same folders back.
 */
#include "core/programs/search_path_list.h"

#include <algorithm>

#include "core/base/text.h"

namespace tovi {

namespace {

// The form two spellings of one folder share.
std::string folderKey(std::string_view folder) {
    // Unlike folderIdentity, this trims no blanks and does not read "/" as "\", so C:/x and C:\x
    // count as two folders.
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.remove_suffix(1);
    return unicodeLower(folder);
}

}  // namespace

std::vector<std::string> searchListEntries(std::string_view value) {
    std::vector<std::string> parts;
    std::string part;
    bool quoted = false;
    const auto flush = [&] {
        std::string trimmed = trimSpace(part);
        if (!trimmed.empty()) parts.push_back(std::move(trimmed));
        part.clear();
    };
    for (char c : value) {
        if (c == '"') {
            // Quotes only toggle and are dropped, and an unclosed quote keeps ";" to the end. For
            // example, C:\a;"C:\b;c";; gives C:\a and C:\b;c.
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            flush();
        } else {
            part += c;
        }
    }
    flush();
    return parts;
}

std::string mergedSearchPath(std::string_view machine, std::string_view user,
                             std::string_view inherited) {
    std::string merged;
    std::vector<std::string> seen;
    for (std::string_view list : {machine, user, inherited}) {
        for (const std::string& folder : searchListEntries(list)) {
            std::string key = folderKey(folder);
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(std::move(key));
            if (!merged.empty()) merged += ';';
            // Re-quoting keeps a folder that holds ";" as one entry when the merged text is split
            // again.
            if (folder.find(';') != std::string::npos) {
                merged += '"' + folder + '"';
            } else {
                merged += folder;
            }
        }
    }
    return merged;
}

}  // namespace tovi
