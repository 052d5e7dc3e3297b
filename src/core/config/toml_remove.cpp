#include "core/config/toml_remove.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/product_facts.h"
#include "core/base/text.h"
#include "core/config/config_text.h"
#include "core/config/toml_compose.h"
#include "core/config/toml_lines.h"

namespace tovi {

namespace {

using Path = std::vector<std::string>;
using Fate = TomlLineFate::Kind;

// Whether a written key's line holds what connect writes there: the fixed value
// (however the string is spelled), an address that names one of our gateways, or
// one of our keys.
bool isConnectsValue(const TomlWrittenValue& written, std::string_view line,
                     const OurSettings& ours) {
    const std::optional<std::string> text = tomlStringValue(line);
    switch (written.kind) {
        case TomlWrittenValue::Kind::address:
            return text && ours.namesGateway(*text);
        case TomlWrittenValue::Kind::key:
            return text && ours.isOurKey(*text);
        case TomlWrittenValue::Kind::fixed:
            if (text) return quotedString(*text) == written.text;
            return tomlValueText(line) == std::optional<std::string_view>(written.text);
    }
    return false;
}

// A text split into lines, scanned, and every line sorted as connect sorts it.
class SortedToml {
  public:
    explicit SortedToml(std::string_view text)
        : split_(text), scan_(scanTomlLines(split_.lines())) {}

    Status sort(const std::vector<TomlOwnedTable>& owned) {
        auto fates = tomlLineFates(lines(), scan_, owned);
        if (!fates) return fates.error();
        fates_ = std::move(*fates);
        return {};
    }

    // Every written key set in the form connect writes it (a one-part key in its own
    // table, or at the top level): fn(line, what connect writes there, the table).
    template <class Fn>
    void forEachWrittenKey(const std::vector<TomlOwnedTable>& owned, Fn fn) const {
        const auto sections = this->sections();
        for (std::size_t i = 0; i < scan_.size(); ++i) {
            const TomlLine& line = scan_[i];
            const Fate kind = fates_[i].kind;
            if (line.kind != TomlLineKind::key || line.name.size() != 1) continue;
            if (kind != Fate::own && kind != Fate::dropped) continue;
            for (std::size_t t = 0; t < owned.size(); ++t) {
                if (sections[i] != owned[t].path || (kind == Fate::own && fates_[i].table != t))
                    continue;
                const auto& keys = owned[t].keys;
                const auto at = std::find(keys.begin(), keys.end(), line.name[0]);
                if (at == keys.end() || owned[t].values.empty()) continue;
                fn(i, owned[t].values[static_cast<std::size_t>(at - keys.begin())], t);
            }
        }
    }

    // A written key whose value the user changed after connecting is the user's: it
    // stays where it stands (a top-level key) or in its table (carried with the
    // user's other keys of the table). Only for the current text: in an original,
    // every written key is what connect replaced.
    void keepUsersValues(const std::vector<TomlOwnedTable>& owned, const OurSettings& ours) {
        std::vector<std::pair<std::size_t, TomlLineFate>> users;
        forEachWrittenKey(
            owned, [&](std::size_t i, const TomlWrittenValue& written, std::size_t t) {
                if (isConnectsValue(written, lines()[i], ours)) return;
                users.emplace_back(i, fates_[i].kind == Fate::own ? TomlLineFate{Fate::carried, t}
                                                                  : TomlLineFate{Fate::kept});
            });
        for (const auto& [i, fate] : users)
            for (std::size_t k = i; k <= scan_[i].lastLine; ++k) fates_[k] = fate;
    }

    // Whether a written key holds our gateway's address or our key.
    bool holdsOurValues(const std::vector<TomlOwnedTable>& owned, const OurSettings& ours) const {
        bool found = false;
        forEachWrittenKey(owned, [&](std::size_t i, const TomlWrittenValue& written, std::size_t) {
            if (written.kind != TomlWrittenValue::Kind::fixed &&
                isConnectsValue(written, lines()[i], ours))
                found = true;
        });
        return found;
    }

    const std::vector<std::string_view>& lines() const { return split_.lines(); }
    const TomlLine& scan(std::size_t i) const { return scan_[i]; }
    const TomlLineFate& fate(std::size_t i) const { return fates_[i]; }
    bool isHeader(std::size_t i) const {
        return scan_[i].kind == TomlLineKind::table || scan_[i].kind == TomlLineKind::arrayOfTables;
    }
    bool isBlank(std::size_t i) const { return scan_[i].kind == TomlLineKind::blank; }
    bool isMarker(std::size_t i) const {
        return scan_[i].kind == TomlLineKind::comment &&
               trimSpaceView(lines()[i]) == kMarkerComment;
    }
    // The table each line stands in (empty: the top level).
    std::vector<Path> sections() const {
        std::vector<Path> out(scan_.size());
        Path table;
        for (std::size_t i = 0; i < scan_.size(); ++i) {
            if (isHeader(i)) table = scan_[i].name;
            out[i] = table;
        }
        return out;
    }

  private:
    ConfigLines split_;
    std::vector<TomlLine> scan_;
    std::vector<TomlLineFate> fates_;
};

// The user's lines of a sorted text: the kept ones without our marker lines (and
// the empty line after each), and per owned table the carried ones.
struct UserLines {
    std::vector<std::size_t> kept;
    std::vector<std::vector<std::size_t>> carried;
};

UserLines userLines(const SortedToml& text, std::size_t tables) {
    UserLines out;
    out.carried.resize(tables);
    bool afterMarker = false;
    for (std::size_t i = 0; i < text.lines().size(); ++i) {
        const TomlLineFate& fate = text.fate(i);
        if (fate.kind == Fate::carried) out.carried[fate.table].push_back(i);
        if (fate.kind != Fate::kept) continue;
        const bool skip = text.isMarker(i) || (afterMarker && text.isBlank(i));
        afterMarker = text.isMarker(i);
        if (!skip) out.kept.push_back(i);
    }
    return out;
}

std::vector<std::string_view> pick(const SortedToml& text,
                                   const std::vector<std::size_t>& indices) {
    std::vector<std::string_view> out;
    out.reserve(indices.size());
    for (std::size_t i : indices) out.push_back(text.lines()[i]);
    return out;
}

bool sameUserPart(const SortedToml& a, const UserLines& ua, const SortedToml& b,
                  const UserLines& ub) {
    if (keptBody(pick(a, ua.kept)) != keptBody(pick(b, ub.kept))) return false;
    for (std::size_t t = 0; t < ua.carried.size(); ++t)
        if (pick(a, ua.carried[t]) != pick(b, ub.carried[t])) return false;
    return true;
}

// A text that holds our settings: our marker, our variable's name in a value, or
// our gateway's address or key where connect writes them. As an original it holds
// our values, not the user's. A table named after us alone is no sign: the user's
// own copy of it, or one an earlier version wrote for another address, is the user's.
bool holdsOurSettings(const SortedToml& text, const std::vector<TomlOwnedTable>& owned,
                      const OurSettings& ours) {
    if (text.holdsOurValues(owned, ours)) return true;
    for (std::size_t i = 0; i < text.lines().size(); ++i) {
        if (text.isMarker(i)) return true;
        const auto kind = text.scan(i).kind;
        if ((kind == TomlLineKind::key || kind == TomlLineKind::continuation) &&
            text.lines()[i].find(kKeyVariable) != std::string_view::npos)
            return true;
    }
    return false;
}

// Whether a text sets anything in the provider table: then its top-level choices
// (the default model, the provider) point at that provider, and bringing them back
// without it would leave the agent pointing at nothing.
bool namesProvider(const SortedToml& text, const Path& provider) {
    const auto sections = text.sections();
    for (std::size_t i = 0; i < text.lines().size(); ++i) {
        const TomlLine& line = text.scan(i);
        if (text.isHeader(i) && nameStartsWith(line.name, provider)) return true;
        if (line.kind == TomlLineKind::key &&
            nameStartsWith(joinedName(sections[i], line.name), provider))
            return true;
    }
    return false;
}

// Something the result defines: a table by its header, or a key.
struct Defined {
    Path path;
    bool header = false;
    std::size_t section = 0;  // a key: the length of its table's path
};

// The original's lines for something connect replaced or removed, and where they go.
struct Restored {
    enum class Where {
        section,  // a key of a table the user's part keeps (or of the top level)
        owned,    // a written key of an owned table, into that table
        end,      // a whole table connect dropped, after the user's part
    } where = Where::section;
    Path section;           // section: its table; end: the table's parent
    std::size_t table = 0;  // owned: which
    std::size_t first = 0;  // its lines in the original (comments above, for owned)
    std::size_t last = 0;
    Path path;  // the key's full path, or the header's
    // section: where it goes, the first of these found among the user's lines: right
    // after the line before it, at the start of the table (when nothing stood before
    // it), right before the line after it, after a line further up; else at the end.
    std::optional<std::string_view> after;
    bool atStart = false;
    std::optional<std::string_view> before;
    std::optional<std::string_view> further;
};

// True when restoring r beside what is defined would set a key or table twice, put
// a value where a table stands, or reopen with a header a table made by dotted keys.
bool clashes(const Restored& r, const std::vector<Defined>& defined) {
    const bool header = r.where == Restored::Where::end;
    for (const auto& d : defined) {
        if (d.path == r.path) return true;
        if (nameStartsWith(d.path, r.path)) {
            // Below it: a key's value is no table; a header's table may hold tables and
            // keys of its own, but not as the tables a dotted key makes.
            if (!header || (!d.header && d.section < r.path.size())) return true;
        } else if (nameStartsWith(r.path, d.path)) {
            // Above it: a value is no table; a table is, unless a dotted key of r's makes it.
            if (!d.header || (!header && r.section.size() < d.path.size())) return true;
        }
    }
    return false;
}

// A line that can mark a place: a comment, or a key (standing for its whole value).
std::optional<std::size_t> anchorLine(const SortedToml& text, std::size_t i) {
    const TomlLine& line = text.scan(i);
    if (line.kind == TomlLineKind::continuation) return anchorLine(text, line.keyLine);
    if (line.kind != TomlLineKind::comment && line.kind != TomlLineKind::key) return std::nullopt;
    if (text.fate(i).kind != Fate::kept) return std::nullopt;
    return i;
}

// The original's lines for what connect replaced or removed.
std::vector<Restored> restorable(const SortedToml& original,
                                 const std::vector<TomlOwnedTable>& owned) {
    std::vector<Restored> out;
    const auto& lines = original.lines();
    const auto sections = original.sections();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TomlLine& line = original.scan(i);
        const TomlLineFate& fate = original.fate(i);
        if (fate.kind == Fate::dropped && original.isHeader(i)) {
            Restored r{Restored::Where::end};
            r.path = line.name;
            r.section.assign(line.name.begin(), line.name.end() - 1);
            r.first = r.last = i;
            for (std::size_t k = i + 1; k < lines.size() && !original.isHeader(k); ++k)
                if (!original.isBlank(k)) r.last = k;
            i = r.last;
            out.push_back(std::move(r));
            continue;
        }
        if (line.kind != TomlLineKind::key) continue;
        if (fate.kind == Fate::own) {
            Restored r{Restored::Where::owned};
            r.table = fate.table;
            r.section = owned[fate.table].path;
            r.path = joinedName(sections[i], line.name);
            r.first = i;
            // Its comments went with it.
            while (r.first > 0 && original.scan(r.first - 1).kind == TomlLineKind::comment &&
                   original.fate(r.first - 1).kind == Fate::own)
                --r.first;
            r.last = line.lastLine;
            i = r.last;
            out.push_back(std::move(r));
        } else if (fate.kind == Fate::dropped) {
            Restored r;
            r.section = sections[i];
            r.path = joinedName(sections[i], line.name);
            r.first = i;
            r.last = line.lastLine;
            // Beside the lines it stood between (past the other keys connect dropped
            // with it), else at the start of its table, else after a line further up.
            // Its comments were kept, so it goes back under them.
            const auto droppedHere = [&](std::size_t k) {
                return original.fate(k).kind == Fate::dropped && !original.isHeader(k);
            };
            std::size_t k = i;
            while (k > 0 && droppedHere(k - 1)) --k;
            if (k > 0) {
                if (const auto anchor = anchorLine(original, k - 1)) r.after = lines[*anchor];
            }
            std::size_t m = r.last + 1;
            while (m < lines.size() && droppedHere(m)) ++m;
            if (m < lines.size()) {
                if (const auto anchor = anchorLine(original, m)) r.before = lines[*anchor];
            }
            for (; k > 0 && !original.isHeader(k - 1) && !r.further; --k) {
                if (const auto anchor = anchorLine(original, k - 1)) r.further = lines[*anchor];
            }
            r.atStart = !r.further;
            i = r.last;
            out.push_back(std::move(r));
        }
    }
    return out;
}

// The user's part of the current text with the original's lines put back: keys into
// their tables, the written keys of an owned table into that table, whole tables at
// the end. What would clash with the user's part stays out.
std::string assemble(const SortedToml& current, const UserLines& user, const SortedToml* original,
                     const std::vector<Restored>& restored,
                     const std::vector<TomlOwnedTable>& owned) {
    const auto& lines = current.lines();
    const auto& kept = user.kept;
    const auto sections = current.sections();
    std::vector<Defined> defined;
    for (std::size_t i : kept) {
        if (current.isHeader(i)) defined.push_back({current.scan(i).name, true});
        if (current.scan(i).kind == TomlLineKind::key)
            defined.push_back(
                {joinedName(sections[i], current.scan(i).name), false, sections[i].size()});
    }
    for (std::size_t t = 0; t < owned.size(); ++t) {
        if (!user.carried[t].empty()) defined.push_back({owned[t].path, true});
        for (std::size_t i : user.carried[t])
            if (current.scan(i).kind == TomlLineKind::key)
                defined.push_back(
                    {joinedName(owned[t].path, current.scan(i).name), false, owned[t].path.size()});
    }

    // Where a restored key goes among the kept lines: before kept[position].
    const auto position = [&](const Restored& r) -> std::optional<std::size_t> {
        std::size_t begin = 0;
        if (!r.section.empty()) {
            auto header = std::find_if(kept.begin(), kept.end(), [&](std::size_t i) {
                return current.scan(i).kind == TomlLineKind::table &&
                       current.scan(i).name == r.section;
            });
            if (header == kept.end()) return std::nullopt;  // the user removed the table
            begin = static_cast<std::size_t>(header - kept.begin()) + 1;
        }
        std::size_t end = begin;
        while (end < kept.size() && !current.isHeader(kept[end])) ++end;
        const auto find =
            [&](const std::optional<std::string_view>& text) -> std::optional<std::size_t> {
            if (!text) return std::nullopt;
            for (std::size_t p = begin; p < end; ++p) {
                const TomlLine& line = current.scan(kept[p]);
                if (line.kind != TomlLineKind::comment && line.kind != TomlLineKind::key) continue;
                if (lines[kept[p]] == *text) return p;
            }
            return std::nullopt;
        };
        // After a line, and after the whole value of a key.
        const auto behind = [&](std::size_t p) {
            const std::size_t last = current.scan(kept[p]).kind == TomlLineKind::key
                                         ? current.scan(kept[p]).lastLine
                                         : kept[p];
            while (p + 1 < end && kept[p + 1] <= last) ++p;
            return p + 1;
        };
        if (const auto p = find(r.after)) return behind(*p);
        if (r.atStart) return begin;
        if (const auto p = find(r.before)) return *p;
        if (const auto p = find(r.further)) return behind(*p);
        while (end > begin && current.isBlank(kept[end - 1])) --end;
        return end;
    };

    std::vector<std::vector<std::string_view>> before(kept.size() + 1);
    std::vector<std::vector<std::string_view>> intoOwned(owned.size());
    std::vector<std::string_view> tables;
    const auto take = [&](std::vector<std::string_view>& to, const Restored& r) {
        for (std::size_t k = r.first; k <= r.last; ++k) to.push_back(original->lines()[k]);
    };
    for (const auto& r : restored) {
        if (clashes(r, defined)) continue;
        if (r.where == Restored::Where::owned && user.carried[r.table].empty() &&
            intoOwned[r.table].empty()) {
            // The table's header comes back with its first key.
            Restored header{Restored::Where::end};
            header.path = owned[r.table].path;
            header.section.assign(header.path.begin(), header.path.end() - 1);
            if (clashes(header, defined)) continue;
            defined.push_back({header.path, true});
        }
        if (r.where == Restored::Where::section) {
            const auto p = position(r);
            if (!p) continue;
            take(before[*p], r);
        } else if (r.where == Restored::Where::owned) {
            take(intoOwned[r.table], r);
        } else {
            if (!tables.empty()) tables.push_back({});
            take(tables, r);
        }
        defined.push_back({r.path, r.where == Restored::Where::end, r.section.size()});
    }

    std::vector<std::string_view> body;
    for (std::size_t p = 0; p <= kept.size(); ++p) {
        body.insert(body.end(), before[p].begin(), before[p].end());
        // Keys brought back to a top level that had none stand apart from the first table.
        if (p == 0 && !before[0].empty() && !kept.empty() && current.isHeader(kept[0]))
            body.push_back({});
        if (p < kept.size()) body.push_back(lines[kept[p]]);
    }
    std::string text = keptBody(body);
    const auto append = [&text](const std::string& block) {
        if (block.empty()) return;
        if (!text.empty()) text += "\n\n";
        text += block;
    };
    append(keptBody(tables));
    for (std::size_t t = 0; t < owned.size(); ++t) {
        if (user.carried[t].empty() && intoOwned[t].empty()) continue;
        const std::string header = tomlTableHeader(owned[t].path);
        std::vector<std::string_view> table{header};
        table.insert(table.end(), intoOwned[t].begin(), intoOwned[t].end());
        for (std::size_t i : user.carried[t]) table.push_back(lines[i]);
        append(keptBody(table));
    }
    if (!text.empty()) text += '\n';
    return text;
}

// A text that holds nothing of ours stays byte for byte, whatever the original.
Result<DisconnectedFile> removeToml(std::string_view currentText, const OriginalFile& original,
                                    const std::vector<TomlOwnedTable>& owned,
                                    const OurSettings& ours) {
    SortedToml current(currentText);
    if (Status sorted = current.sort(owned); !sorted) return sorted.error();
    // The last owned table is the provider table, the one that names the gateway.
    const Path& provider = owned.back().path;
    const bool absent = original.state == OriginalFile::State::absent;
    // Without our settings nothing in the text is known to be ours: the keys a
    // connect would write are the user's own there.
    if (!holdsOurSettings(current, owned, ours))
        return DisconnectedFile{std::string(currentText),
                                absent && trimSpaceView(currentText).empty()};
    current.keepUsersValues(owned, ours);
    const UserLines user = userLines(current, owned.size());
    std::optional<SortedToml> before;
    bool givesValues = false;
    if (original.state == OriginalFile::State::present) {
        before.emplace(original.text);
        // An original a connect wrote (this file itself, when no backup is older than
        // the first connect) holds our values, not the user's: it gives nothing back.
        if (before->sort(owned) && !holdsOurSettings(*before, owned, ours)) {
            if (sameUserPart(current, user, *before, userLines(*before, owned.size())))
                return DisconnectedFile{original.text};
            givesValues = !namesProvider(*before, provider);
        }
    }
    const std::vector<Restored> restored =
        givesValues ? restorable(*before, owned) : std::vector<Restored>{};
    DisconnectedFile out{assemble(current, user, before ? &*before : nullptr, restored, owned)};
    out.remove = absent && out.text.empty();
    return out;
}

}  // namespace

Result<DisconnectedFile> removeCodexConfig(std::string_view current, const OriginalFile& original,
                                           const OurSettings& ours) {
    return removeToml(current, original, codexOwnedTables(), ours);
}

Result<DisconnectedFile> removeGrokConfig(std::string_view current, const OriginalFile& original,
                                          const OurSettings& ours) {
    return removeToml(current, original, grokOwnedTables(), ours);
}

}  // namespace tovi
