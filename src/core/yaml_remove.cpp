#include "core/yaml_remove.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "core/config_text.h"
#include "core/product_facts.h"
#include "core/text.h"
#include "core/yaml_compose.h"
#include "core/yaml_lines.h"

namespace tovi {

namespace {

// What connect writes in these files names the provider "tovihub" and its key
// variable: entries that name them were written by an earlier connect, not by the
// user. Comments do not count (users note such names there).
constexpr std::string_view kOurProvider = "tovihub";

bool isNamePart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

bool namesOurSettings(std::string_view entries) {
    const ConfigLines lines(entries);
    for (std::string_view line : lines.lines()) {
        for (std::size_t at = 0; (at = line.find('#', at)) != std::string_view::npos; ++at) {
            if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') {
                line = line.substr(0, at);
                break;
            }
        }
        const std::string lower = asciiLower(line);
        if (lower.find(asciiLower(kKeyVariable)) != std::string::npos) return true;
        for (std::size_t at = 0; (at = lower.find(kOurProvider, at)) != std::string::npos; ++at) {
            const std::size_t end = at + kOurProvider.size();
            if ((at == 0 || !isNamePart(lower[at - 1])) &&
                (end == lower.size() || !isNamePart(lower[end])))
                return true;
        }
    }
    return false;
}

std::size_t lineCount(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Every alias at or after line `from` has its anchor on a line before it (or on
// the same line): entries appended at the end must not refer to what is gone.
bool aliasesResolved(std::string_view text, std::size_t from) {
    const ConfigLines lines(text);
    const auto scan = scanYamlLines(lines.lines());
    std::set<std::string> anchors;
    for (std::size_t i = 0; i < scan.size(); ++i) {
        anchors.insert(scan[i].anchors.begin(), scan[i].anchors.end());
        if (i < from) continue;
        for (const auto& alias : scan[i].aliases)
            if (!anchors.count(alias)) return false;
    }
    return true;
}

// The original's own entries of the writer's names, as they were, when it is known
// and none of them is ours; nothing when the original gives no values.
std::optional<KeptYAML> originalEntries(const OriginalFile& original,
                                        const std::vector<std::string>& names) {
    if (original.state != OriginalFile::State::present) return std::nullopt;
    auto entries = filteredYAML(original.text, {names, true, true});
    if (!entries || namesOurSettings(entries->body)) return std::nullopt;
    return std::move(*entries);
}

Result<DisconnectedFile> removeWriterEntries(std::string_view current, const OriginalFile& original,
                                             const std::vector<std::string>& names) {
    // The writer's own check first, so that a refusal reads as it did on connect.
    if (auto refused = keptYAMLText(current, names); !refused) return refused.error();
    auto user = filteredYAML(current, {names, false, true});
    if (!user) return user.error();

    const auto entries = originalEntries(original, names);
    if (entries) {
        auto originalUser = filteredYAML(original.text, {names, false, true});
        if (originalUser && *originalUser == *user) return DisconnectedFile{original.text, false};
    }

    std::string text = user->withSeparator();
    if (entries && !entries->body.empty()) {
        // The user's own values of the names come back after the user's part,
        // where a new top-level entry is always valid.
        const std::string restored = text + entries->body + "\n";
        if (aliasesResolved(restored, lineCount(text))) {
            return DisconnectedFile{restored, false};
        }
    }
    if (user->body.empty())
        return DisconnectedFile{{}, original.state == OriginalFile::State::absent};
    return DisconnectedFile{user->body + "\n", false};
}

}  // namespace

Result<DisconnectedFile> removeOpenClawYAML(std::string_view current,
                                            const OriginalFile& original,
    const OurSettings&) {
    return removeWriterEntries(current, original, openClawYAMLNames());
}

Result<DisconnectedFile> removeHermesConfig(std::string_view current,
                                            const OriginalFile& original,
    const OurSettings&) {
    return removeWriterEntries(current, original, hermesNames());
}

}  // namespace tovi
