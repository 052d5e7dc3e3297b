#pragma once
// How a desktop agent is looked for: Start-menu shortcut names and the Start apps
// query. The folder walk itself is pure over a listing callback.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/programs/agent_catalogue.h"

namespace tovi {

// The names a desktop agent is searched by: its Name; "codex-desktop" adds
// "Codex Desktop" and "Codex".
std::vector<std::string> desktopShortcutNames(const Agent& agent);
// The Start apps name pattern of an agent id, or empty text when it has none.
std::string desktopAppPattern(std::string_view agentID);

// text as a PowerShell single-quoted literal: every quote character PowerShell
// accepts there (' and U+2018 to U+201B) is doubled.
std::string powershellSingleQuoted(std::string_view text);
// The script that prints the id of the first Start apps entry whose name matches.
std::string startAppsScript(std::string_view pattern);

// The lower-case name with every " desktop" removed, trimmed.
std::string shortcutNeedle(std::string_view name);
// A ".lnk" or ".url" file whose lower-case name contains the needle.
bool isMatchingShortcut(std::string_view fileName, std::string_view needle);

struct FolderEntry {
    std::string name;
    bool folder = false;
};
// The entries of a folder, or nothing when it cannot be read.
using ListFolder = std::function<std::optional<std::vector<FolderEntry>>(const std::string& path)>;

// Walks each root depth-first, the entries of every folder in byte order, and
// returns the full path of the first matching shortcut of the first root that has
// one; empty text when none does.
std::string findShortcutUnder(const std::vector<std::string>& roots, std::string_view name,
                              const ListFolder& list);

}  // namespace tovi
