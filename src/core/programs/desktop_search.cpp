/*
 * Finds desktop agents through shortcut files and the Start apps list. shortcutNeedle reduces a
 * name to a lower-case needle, and walk then searches each root's folder tree through the
 * ListFolder callback for a .lnk or .url file containing it. kDesktopSearch adds extra names and a
 * Start apps pattern per agent id, and startAppsScript embeds that pattern in a PowerShell query
 * as a quoted literal.
 */
#include "core/programs/desktop_search.h"

#include <algorithm>
#include <array>

#include "core/base/text.h"

namespace tovi {
namespace {

std::string walk(const std::string& folder, std::string_view needle, const ListFolder& list) {
    // A folder that cannot be read is skipped like an empty one.
    std::optional<std::vector<FolderEntry>> entries = list(folder);
    if (!entries) return {};
    // Sorting by name in byte order makes the result independent of the order in which the listing
    // arrives.
    std::sort(entries->begin(), entries->end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    for (const FolderEntry& entry : *entries) {
        const std::string path = folder + "\\" + entry.name;
        // A subfolder is searched in full at its sorted place, before the entries after it.
        if (entry.folder) {
            std::string found = walk(path, needle, list);
            if (!found.empty()) return found;
        } else if (isMatchingShortcut(entry.name, needle)) {
            return path;
        }
    }
    return {};
}

// How each desktop agent is found besides its own name.
struct DesktopSearchRow {
    std::string_view id;
    std::array<std::string_view, 2> otherShortcutNames;  // empty entries unused
    std::string_view startAppsPattern;
};

// Agents without a row are searched by their Name alone and get no Start apps pattern.
constexpr DesktopSearchRow kDesktopSearch[] = {
    {"codex-desktop", {"Codex Desktop", "Codex"}, "(?i)(codex|chatgpt)"},
    {"claude-desktop", {}, "(?i)^claude(?:\\s+desktop)?$"},
};

const DesktopSearchRow* desktopSearchOf(std::string_view agentID) {
    for (const DesktopSearchRow& row : kDesktopSearch)
        if (row.id == agentID) return &row;
    return nullptr;
}

}  // namespace

std::vector<std::string> desktopShortcutNames(const Agent& agent) {
    std::vector<std::string> names{agent.Name};
    if (const DesktopSearchRow* row = desktopSearchOf(agent.ID)) {
        for (std::string_view name : row->otherShortcutNames)
            if (!name.empty()) names.emplace_back(name);
    }
    return names;
}

std::string desktopAppPattern(std::string_view agentID) {
    const DesktopSearchRow* row = desktopSearchOf(agentID);
    return row ? std::string(row->startAppsPattern) : std::string();
}


std::string powershellSingleQuoted(std::string_view text) {
    // Quote characters are matched as whole byte sequences, so a multi-byte quote is doubled
    // intact: it's becomes 'it''s'.
    static constexpr std::string_view kQuotes[] = {"'", "\xE2\x80\x98", "\xE2\x80\x99",
                                                   "\xE2\x80\x9A", "\xE2\x80\x9B"};
    std::string out = "'";
    size_t i = 0;
    while (i < text.size()) {
        bool doubled = false;
        for (std::string_view q : kQuotes) {
            if (text.substr(i, q.size()) == q) {
                out.append(q).append(q);
                i += q.size();
                doubled = true;
                break;
            }
        }
        if (!doubled) out += text[i++];
    }
    return out + "'";
}

std::string startAppsScript(std::string_view pattern) {
    // Errors are silenced, so a failing query prints nothing, the same as when no app matches.
    return "$ErrorActionPreference='SilentlyContinue'; Get-StartApps | Where-Object { $_.Name "
           "-match " +
           powershellSingleQuoted(pattern) +
           " } | Select-Object -First 1 -ExpandProperty AppID";
}

std::string shortcutNeedle(std::string_view name) {
    // "Claude Desktop" gives "claude". A name that is only "Desktop" keeps the word, since no
    // blank precedes it.
    const std::string lower = unicodeLower(name);
    static constexpr std::string_view kDesktop = " desktop";
    std::string kept;
    for (size_t i = 0; i < lower.size();) {
        if (std::string_view(lower).substr(i, kDesktop.size()) == kDesktop) {
            i += kDesktop.size();
        } else {
            kept += lower[i++];
        }
    }
    return trimSpace(kept);
}

bool isMatchingShortcut(std::string_view fileName, std::string_view needle) {
    // An empty needle would match every shortcut in the Start menu.
    if (needle.empty()) return false;
    if (!endsWithIgnoringAsciiCase(fileName, ".lnk") && !endsWithIgnoringAsciiCase(fileName, ".url"))
        return false;
    // The needle may sit anywhere in the name, extension included: "codex" matches "My Codex
    // app.lnk".
    return unicodeLower(fileName).find(needle) != std::string::npos;
}

std::string findShortcutUnder(const std::vector<std::string>& roots, std::string_view name,
                              const ListFolder& list) {
    const std::string needle = shortcutNeedle(name);
    // A later root is walked only when every earlier root finds nothing.
    for (const std::string& root : roots) {
        std::string found = walk(root, needle, list);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace tovi
