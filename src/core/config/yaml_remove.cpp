#include "core/config/yaml_remove.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "build_settings.h"
#include "core/base/product_facts.h"
#include "core/base/text.h"
#include "core/config/agent_configured.h"
#include "core/config/config_text.h"
#include "core/config/yaml_compose.h"
#include "core/config/yaml_lines.h"

namespace tovi {

namespace {

// What connect writes in these files names the provider "tovihub" and its key
// variable: entries that name them were written by an earlier connect, not by the
// user. Comments do not count (users note such names there).
constexpr std::string_view kOurProvider = "tovihub";

Error notSeparable(std::string_view entry) {
    return fileKept("в настройке «" + std::string(entry) +
                    "» записанное программой не отделить построчно от добавленного вручную");
}

Error anchorOfOursUsed(std::string_view alias, std::string_view entry) {
    return fileKept("в файле есть ссылка «*" + std::string(alias) +
                    "» на якорь в удаляемой части настройки «" + std::string(entry) + "»");
}

bool isNamePart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

std::string_view withoutComment(std::string_view line) {
    for (std::size_t at = 0; (at = line.find('#', at)) != std::string_view::npos; ++at)
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') return line.substr(0, at);
    return line;
}

bool namesOurSettings(std::string_view entries) {
    const ConfigLines lines(entries);
    for (std::string_view line : lines.lines()) {
        const std::string lower = asciiLower(withoutComment(line));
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

// Whether lines hold our key variable's name, one of the keys or a gateway's host
// (comments aside): what marks a text as holding our settings.
bool mentionsOurValues(const std::vector<std::string_view>& lines, const OurSettings& ours) {
    std::string text;
    for (std::string_view line : lines) {
        text += withoutComment(line);
        text += '\n';
    }
    for (const std::string& key : ours.keys)
        if (!key.empty() && text.find(key) != std::string::npos) return true;
    std::vector<std::string> roots = ours.gatewayRoots;
    roots.emplace_back(settings::kDefaultGatewayRoot);
    for (const std::string& root : roots) {
        const std::string host = addressHostName(root);
        if (!host.empty() && mentionsGateway(text, host)) return true;
    }
    return mentionsGateway(text, {});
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

bool isMarkerLine(std::string_view text, const YamlLine& line) {
    if (line.kind != YamlLineKind::comment || text.empty() || text[0] != '#') return false;
    return trimSpaceView(text) == kMarkerComment;
}

// How a value under one of the writer's names relates to what connect writes.
enum class Owner {
    user,         // not connect's value: the user's, it stays
    fixed,        // a fixed value connect writes (the model) or a name after us: connect's
                  // when the text holds our settings, else the user's own choice or an
                  // earlier version's leftover
    identifying,  // one of the keys, a gateway's address, our provider holding them
};

// What one writer writes under its names.
struct Shape {
    const std::vector<std::string>& names;
    // A top-level entry whose value is a one-line scalar.
    Owner (*scalar)(std::string_view name, std::string_view value, const OurSettings& ours);
    // An entry of a top-level block mapping, with its value when that is a one-line scalar.
    Owner (*child)(std::string_view entry, std::string_view child, const std::string* value);
};

Owner openClawScalar(std::string_view name, std::string_view value, const OurSettings& ours) {
    if (name == "apiProvider" && value == kOurProvider) return Owner::fixed;
    if (name == "apiKey" && ours.isOurKey(value)) return Owner::identifying;
    if (name == "baseUrl" && ours.namesGateway(value)) return Owner::identifying;
    if (name == "model" && value == kGatewayModel) return Owner::fixed;
    if (name == "compatibility" && value == "openai") return Owner::fixed;
    return Owner::user;
}

Owner openClawChild(std::string_view entry, std::string_view child, const std::string*) {
    return entry == "providers" && child == kOurProvider ? Owner::fixed : Owner::user;
}

// Connect writes blocks there, never a scalar.
Owner hermesScalar(std::string_view, std::string_view, const OurSettings&) { return Owner::user; }

Owner hermesChild(std::string_view entry, std::string_view child, const std::string* value) {
    if (entry == "providers" && child == kOurProvider) return Owner::fixed;
    if (entry == "model" && value) {
        if (child == "provider" && *value == kOurProvider) return Owner::fixed;
        if (child == "default" && *value == kGatewayModel) return Owner::fixed;
    }
    return Owner::user;
}

// An entry of a top-level block mapping: its key line, with the comments and blank
// lines in front of it, up to the next one.
struct Child {
    std::string name;
    std::size_t first = 0;
    std::size_t end = 0;
    Owner owner = Owner::user;
};

// A top-level entry under one of the writer's names: its key line up to the next key.
struct Entry {
    std::string name;
    std::size_t first = 0;
    std::size_t end = 0;
    enum class Form { scalar, mapping, other } form = Form::other;
    Owner owner = Owner::user;  // of a scalar
    std::vector<Child> children;
    std::size_t childIndent = 0;
};

struct Scanned {
    std::vector<Entry> entries;  // the writer's names only
    bool markers = false;
    bool identifying = false;
    // An entry the lines cannot be split in that names our settings: refused when the
    // text holds them.
    std::optional<std::string> unseparable;

    bool holdsOurs() const { return markers || identifying; }
    const Entry* find(std::string_view name) const {
        for (const Entry& entry : entries)
            if (entry.name == name) return &entry;
        return nullptr;
    }
};

// Splits a block mapping's lines into its entries; false when they are not all
// "key: value" lines at one column, with deeper or continued lines under them.
bool splitMapping(Entry& entry, const std::vector<YamlLine>& scan) {
    std::size_t lastContent = entry.first;
    std::size_t indent = 0;
    for (std::size_t i = entry.first + 1; i < entry.end; ++i) {
        const YamlLine& line = scan[i];
        if (line.kind == YamlLineKind::blank || line.kind == YamlLineKind::comment) continue;
        if (line.kind == YamlLineKind::continuation) {
            if (entry.children.empty()) return false;
        } else if (line.kind != YamlLineKind::nested) {
            return false;
        } else if (entry.children.empty() || line.indent == indent) {
            if (!line.nestedKey || (!entry.children.empty() && line.indent != indent)) return false;
            indent = line.indent;
            if (!entry.children.empty()) entry.children.back().end = lastContent + 1;
            entry.children.push_back({line.name, lastContent + 1, entry.end, Owner::user});
        } else if (line.indent < indent) {
            return false;
        }
        lastContent = i;
    }
    entry.childIndent = indent;
    return !entry.children.empty();
}

// The child's value when it is a scalar on its key line alone.
const std::string* oneLineValue(const Child& child, const std::vector<YamlLine>& scan) {
    const YamlLine* key = nullptr;
    for (std::size_t i = child.first; i < child.end; ++i) {
        const YamlLineKind kind = scan[i].kind;
        if (kind == YamlLineKind::blank || kind == YamlLineKind::comment) continue;
        if (key) return nullptr;
        key = &scan[i];
    }
    return key && key->scalarValue ? &key->value : nullptr;
}

std::vector<std::string_view> linesOf(const std::vector<std::string_view>& lines, std::size_t first,
                                      std::size_t end) {
    return {lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(end)};
}

Scanned scanEntries(const std::vector<std::string_view>& lines, const std::vector<YamlLine>& scan,
                    const Shape& shape, const OurSettings& ours) {
    Scanned out;
    std::vector<std::size_t> keys;
    for (std::size_t i = 0; i < scan.size(); ++i) {
        if (scan[i].kind == YamlLineKind::key) keys.push_back(i);
        if (isMarkerLine(lines[i], scan[i])) out.markers = true;
        // Our key variable's name in a value, wherever it stands.
        if (scan[i].kind != YamlLineKind::comment && mentionsGateway(withoutComment(lines[i]), {}))
            out.identifying = true;
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const YamlLine& head = scan[keys[k]];
        if (std::find(shape.names.begin(), shape.names.end(), head.name) == shape.names.end())
            continue;
        Entry entry{head.name, keys[k], k + 1 < keys.size() ? keys[k + 1] : scan.size()};
        bool valueLines = false;
        for (std::size_t i = entry.first + 1; i < entry.end; ++i)
            if (scan[i].kind != YamlLineKind::blank && scan[i].kind != YamlLineKind::comment)
                valueLines = true;
        if (head.scalarValue && !valueLines) {
            entry.form = Entry::Form::scalar;
            entry.owner = shape.scalar(entry.name, head.value, ours);
            if (entry.owner == Owner::identifying) out.identifying = true;
        } else if (head.valueBelow && valueLines && splitMapping(entry, scan)) {
            entry.form = Entry::Form::mapping;
            for (Child& child : entry.children) {
                child.owner = shape.child(entry.name, child.name, oneLineValue(child, scan));
                // Our provider holding our address or key is connect's whatever else.
                if (child.owner == Owner::fixed && child.name == kOurProvider &&
                    mentionsOurValues(linesOf(lines, child.first, child.end), ours))
                    child.owner = Owner::identifying;
                if (child.owner == Owner::identifying) out.identifying = true;
            }
        } else {
            entry.children.clear();
            const auto own = linesOf(lines, entry.first, entry.end);
            const bool holdsOurValues = mentionsOurValues(own, ours);
            if (holdsOurValues) out.identifying = true;
            std::string text;
            for (std::string_view line : own) (text += line) += '\n';
            if ((holdsOurValues || namesOurSettings(text)) && !out.unseparable)
                out.unseparable = entry.name;
        }
        out.entries.push_back(std::move(entry));
    }
    return out;
}

bool isConnects(Owner owner, bool holdsOurs) {
    return owner == Owner::identifying || (owner == Owner::fixed && holdsOurs);
}

// What disconnect takes out of one entry.
struct Removal {
    bool whole = false;                 // the entry goes
    std::vector<const Child*> dropped;  // or these of its children
    std::set<std::string> keptChildren;
};

Removal removalOf(const Entry& entry, bool holdsOurs) {
    Removal out;
    if (entry.form == Entry::Form::scalar) {
        out.whole = isConnects(entry.owner, holdsOurs);
    } else if (entry.form == Entry::Form::mapping) {
        for (const Child& child : entry.children) {
            if (isConnects(child.owner, holdsOurs))
                out.dropped.push_back(&child);
            else
                out.keptChildren.insert(child.name);
        }
        out.whole = out.keptChildren.empty();
        if (out.whole) out.dropped.clear();
    }
    return out;
}

// The lines of a child taken from another text, moved from one indentation of the
// mapping's entries to another: lines less indented (blank, a comment, a quoted
// scalar going on at column 0) stay as they are, as no value depends on that.
std::vector<std::string> movedLines(const std::vector<std::string_view>& lines, const Child& child,
                                    std::size_t from, std::size_t to) {
    std::vector<std::string> out;
    for (std::size_t i = child.first; i < child.end; ++i) {
        const std::string_view line = lines[i];
        const std::size_t spaces = std::min(line.find_first_not_of(' '), line.size());
        if (spaces >= from)
            out.push_back(std::string(to, ' ') + std::string(line.substr(from)));
        else
            out.emplace_back(line);
    }
    return out;
}

// Whether a text ending on its last line (without a final line feed) ends inside a
// block scalar: lines added after it would give its value a final line break.
bool endsInsideBlockScalar(const std::vector<std::string_view>& lines,
                           const std::vector<YamlLine>& scan) {
    if (lines.back().empty()) return false;
    return scan.back().blockScalar == YamlChomping::clip ||
           scan.back().blockScalar == YamlChomping::keep;
}

// The original's values: its text scanned, when it is known and holds none of our
// settings (a backup taken after an earlier connect gives none).
struct OriginalValues {
    const ConfigLines lines;
    const std::vector<YamlLine> scan;
    const Scanned found;

    OriginalValues(std::string_view text, const Shape& shape, const OurSettings& ours)
        : lines(text),
          scan(scanYamlLines(lines.lines())),
          found(scanEntries(lines.lines(), scan, shape, ours)) {}
};

// An original a connect wrote (an earlier connect's file, or this file itself when no
// backup is older than the first connect) holds our values, not the user's.
bool isUsersOriginal(const OriginalFile& original, const OriginalValues& values) {
    return original.state == OriginalFile::State::present && !values.found.holdsOurs();
}

// Its values come back unless its entries name our provider or variable: a leftover of
// an earlier version is no value of the user's to bring back.
bool givesValues(const OriginalFile& original, const Shape& shape, const OriginalValues& values) {
    if (!isUsersOriginal(original, values)) return false;
    auto entries = filteredYAML(original.text, {shape.names, true, true});
    return entries && !namesOurSettings(entries->body);
}

Result<DisconnectedFile> removeWriterEntries(std::string_view current, const OriginalFile& original,
                                             const Shape& shape, const OurSettings& ours) {
    // The writer's own check first, so that a refusal reads as it did on connect.
    if (auto refused = keptYAMLText(current, shape.names); !refused) return refused.error();
    const ConfigLines lines(current);
    const auto& all = lines.lines();
    const auto scan = scanYamlLines(all);
    const Scanned found = scanEntries(all, scan, shape, ours);
    // Nothing connect wrote: the file is the user's alone, whatever the original (an
    // empty one that connect created goes).
    if (!found.holdsOurs())
        return DisconnectedFile{
            std::string(current),
            original.state == OriginalFile::State::absent && trimSpaceView(current).empty()};
    if (found.unseparable) return notSeparable(*found.unseparable);

    const OriginalValues from(original.text, shape, ours);
    const bool restoring = givesValues(original, shape, from);

    // Our children of the entries that stay, and the whole entries that go.
    std::vector<bool> dropped(all.size(), false);
    std::vector<std::string> droppedNames;
    std::vector<std::pair<const Entry*, Removal>> partial;
    std::set<std::string> keptNames;
    for (const Entry& entry : found.entries) {
        Removal removal = removalOf(entry, found.holdsOurs());
        if (removal.whole) {
            droppedNames.push_back(entry.name);
            continue;
        }
        keptNames.insert(entry.name);
        for (const Child* child : removal.dropped)
            for (std::size_t i = child->first; i < child->end; ++i) dropped[i] = true;
        if (!removal.dropped.empty()) partial.emplace_back(&entry, std::move(removal));
    }
    for (const auto& [entry, removal] : partial) {
        for (const Child* child : removal.dropped)
            for (std::size_t i = child->first; i < child->end; ++i)
                for (const auto& anchor : scan[i].anchors)
                    for (std::size_t j = 0; j < all.size(); ++j)
                        if (!dropped[j] &&
                            std::count(scan[j].aliases.begin(), scan[j].aliases.end(), anchor))
                            return anchorOfOursUsed(anchor, entry->name);
    }

    // The original's own entries of a mapping the user keeps part of come back into
    // it, unless the user's part sets them; at its end, where a new entry is valid.
    std::vector<std::vector<std::string>> insertedAt(all.size() + 1);
    if (restoring && !endsInsideBlockScalar(all, scan)) {
        const auto& originalLines = from.lines.lines();
        for (const auto& [entry, removal] : partial) {
            const Entry* own = from.found.find(entry->name);
            if (!own || own->form != Entry::Form::mapping) continue;
            std::size_t at = entry->end;
            if (at == all.size() && all.back().empty()) --at;
            for (const Child& child : own->children) {
                if (removal.keptChildren.count(child.name)) continue;
                Child taken = child;
                if (taken.end == originalLines.size()) {
                    if (!originalLines.back().empty()) continue;  // its value's end would change
                    --taken.end;
                }
                for (std::string& line :
                     movedLines(originalLines, taken, own->childIndent, entry->childIndent))
                    insertedAt[at].push_back(std::move(line));
            }
        }
    }
    std::string joinedText;
    bool mergedAny = false;
    const auto join = [&](bool merge) {
        joinedText.clear();
        for (std::size_t i = 0; i <= all.size(); ++i) {
            if (merge) {
                // After a last line without a line feed, the added lines start a line of their own.
                if (i == all.size() && !insertedAt[i].empty() && !joinedText.empty() &&
                    joinedText.back() != '\n')
                    joinedText += '\n';
                for (const std::string& line : insertedAt[i]) {
                    joinedText += line;
                    joinedText += '\n';
                    mergedAny = true;
                }
            }
            if (i == all.size()) break;
            if (dropped[i]) continue;
            joinedText += all[i];
            if (i + 1 < all.size()) joinedText += '\n';
        }
    };
    join(true);
    if (mergedAny && !aliasesResolved(joinedText, 0)) join(false);

    auto user = filteredYAML(joinedText, {droppedNames, false, true});
    if (!user) return user.error();

    if (isUsersOriginal(original, from) && keptNames.empty()) {
        auto originalUser = filteredYAML(original.text, {shape.names, false, true});
        if (originalUser && *originalUser == *user) return DisconnectedFile{original.text, false};
    }

    std::vector<std::string> restoredNames;
    if (restoring) {
        for (const std::string& name : shape.names)
            if (!keptNames.count(name) && from.found.find(name)) restoredNames.push_back(name);
    }
    std::string text = user->withSeparator();
    if (!restoredNames.empty()) {
        // The user's own values of the names come back after the user's part,
        // where a new top-level entry is always valid.
        auto entries = filteredYAML(original.text, {restoredNames, true, true});
        if (entries && !entries->body.empty()) {
            const std::string restored = text + entries->body + "\n";
            if (aliasesResolved(restored, lineCount(text)))
                return DisconnectedFile{restored, false};
        }
    }
    if (user->body.empty())
        return DisconnectedFile{{}, original.state == OriginalFile::State::absent};
    return DisconnectedFile{user->body + "\n", false};
}

}  // namespace

Result<DisconnectedFile> removeOpenClawYAML(std::string_view current, const OriginalFile& original,
                                            const OurSettings& ours) {
    return removeWriterEntries(current, original,
                               {openClawYAMLNames(), openClawScalar, openClawChild}, ours);
}

Result<DisconnectedFile> removeHermesConfig(std::string_view current, const OriginalFile& original,
                                            const OurSettings& ours) {
    return removeWriterEntries(current, original, {hermesNames(), hermesScalar, hermesChild}, ours);
}

}  // namespace tovi
