#include "core/config/toml_compose.h"

#include <algorithm>
#include <utility>

#include "core/base/product_facts.h"
#include "core/base/text.h"
#include "core/config/config_text.h"
#include "core/config/toml_lines.h"
#include "core/net/gateway_address.h"

namespace tovi {

namespace {

using Path = std::vector<std::string>;

using ValueKind = TomlWrittenValue::Kind;

// One line a writer writes: the key, its value in TOML, and what kind of value it is.
// A retired line is one that earlier versions wrote and no version of the agent we
// support reads: it is no longer written, but it is still ours, so a connect drops it
// and a disconnect takes it away as it takes away the written ones.
struct WrittenEntry {
    std::string key;
    std::string value;
    ValueKind kind = ValueKind::fixed;
    bool retired = false;
};

// A table a writer writes: its path (empty: the top level, written without a
// header) and its lines.
struct WrittenTable {
    Path path;
    std::vector<WrittenEntry> entries;
};

std::vector<WrittenTable> codexTables(std::string_view gatewayRoot) {
    const std::string model = quotedString(kGatewayModel);
    return {
        {{},
         {{"model_provider", "\"tovihub\""},
          {"model", model},
          {"review_model", model},
          {"model_reasoning_effort", "\"high\""},
          {"model_context_window", "272000"},
          {"model_auto_compact_token_limit", "272000"},
          // Codex reads none of these (it warns of each at every start): response
          // storage is the account's choice, network access belongs to the sandbox's own
          // table, the WSL prompt and the context percentage are gone.
          {"disable_response_storage", "true", ValueKind::fixed, true},
          {"network_access", "\"enabled\"", ValueKind::fixed, true},
          {"windows_wsl_setup_acknowledged", "true", ValueKind::fixed, true},
          {"effective_context_window_percent", "95", ValueKind::fixed, true}}},
        {{"model_providers", "tovihub"},
         {{"name", "\"tovi.hub\""},
          {"base_url", quotedString(gatewayOpenAIURL(gatewayRoot)), ValueKind::address},
          {"env_key", quotedString(kKeyVariable)},
          {"wire_api", "\"responses\""},
          {"requires_openai_auth", "true"},
          {"supports_websockets", "false"}}},
    };
}

std::vector<WrittenTable> grokTables(std::string_view gatewayRoot, std::string_view key) {
    return {
        {{"models"}, {{"default", quotedString("tovihub")}}},
        {{"model", "tovihub"},
         {{"model", quotedString(kGatewayModel)},
          {"api_key", quotedString(key), ValueKind::key},
          {"base_url", quotedString(gatewayOpenAIURL(gatewayRoot)), ValueKind::address},
          {"env_key", quotedString(kKeyVariable)},
          {"api_backend", "\"responses\""}}},
    };
}

std::vector<TomlOwnedTable> ownedBy(const std::vector<WrittenTable>& tables) {
    std::vector<TomlOwnedTable> owned;
    for (const auto& t : tables) {
        TomlOwnedTable o{t.path, {}};
        for (const auto& e : t.entries) {
            o.keys.push_back(e.key);
            o.values.push_back({e.kind, e.kind == ValueKind::fixed ? e.value : std::string()});
        }
        owned.push_back(std::move(o));
    }
    return owned;
}

// The header (none for the top level), the written lines, then the user's carried ones.
std::string tableText(const WrittenTable& table, const std::string& carried) {
    std::string out = table.path.empty() ? std::string() : tomlTableHeader(table.path) + "\n";
    for (const auto& e : table.entries)
        if (!e.retired) out += e.key + " = " + e.value + "\n";
    return out + carried;
}

bool isProperPrefix(const Path& name, const Path& of) {
    return name.size() < of.size() && std::equal(name.begin(), name.end(), of.begin());
}

// At or below a key the writer writes: its own value, or something that would clash with it.
bool atOrBelowWrittenKey(const Path& name, const std::vector<TomlOwnedTable>& owned) {
    for (const auto& t : owned) {
        if (name.size() <= t.path.size() || !nameStartsWith(name, t.path)) continue;
        if (std::find(t.keys.begin(), t.keys.end(), name[t.path.size()]) != t.keys.end())
            return true;
    }
    return false;
}

// A name as the user would write it: bare parts as they are, others quoted.
std::string displayName(const Path& path) {
    std::string out;
    for (const auto& part : path) {
        const bool bare = !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-';
        });
        if (!out.empty()) out += '.';
        out += bare ? part : quotedString(part);
    }
    return out;
}

Error notToml(std::size_t index) {
    return fileKept("строка " + std::to_string(index + 1) + " не читается как TOML");
}

// Which lines belong where is known only in a file that reads as TOML line by line:
// elsewhere a dropped line could be the user's and a kept one a duplicate of ours.
Status readableLineByLine(const std::vector<TomlLine>& scan) {
    for (std::size_t i = 0; i < scan.size(); ++i) {
        if (scan[i].kind == TomlLineKind::other) return notToml(i);
        if (scan[i].kind == TomlLineKind::key && scan[i].unclosed)
            return fileKept("значение в строке " + std::to_string(i + 1) + " не закрыто");
    }
    return {};
}

struct Block {
    enum class Kind { kept, dropped, own } kind = Kind::kept;
    std::size_t table = 0;  // the owned table of an own block
};

Result<Block> headerBlock(const TomlLine& header, const std::vector<TomlOwnedTable>& owned) {
    if (atOrBelowWrittenKey(header.name, owned)) return Block{Block::Kind::dropped};
    for (std::size_t t = 0; t < owned.size(); ++t) {
        const Path& path = owned[t].path;
        if (path.empty()) continue;
        // An array of tables where the written table goes, or above it, would take the
        // written table in as a part of its last element: the two cannot stand together,
        // and the array is the user's.
        if (header.kind == TomlLineKind::arrayOfTables && nameStartsWith(path, header.name))
            return fileKept("массив таблиц [[" + displayName(header.name) +
                            "]] занимает место таблицы [" + displayName(path) +
                            "], которую пишет tovi.hub");
        if (header.name == path) return Block{Block::Kind::own, t};
    }
    return Block{};
}

// Whether a key line outside the owned tables' own blocks stays.
Result<bool> keepKey(const std::vector<std::string_view>& lines, std::size_t index,
                     const Path& table, const TomlLine& key,
                     const std::vector<TomlOwnedTable>& owned) {
    const Path full = joinedName(table, key.name);
    if (atOrBelowWrittenKey(full, owned)) return false;
    for (const auto& t : owned) {
        if (t.path.empty()) continue;
        if (full == t.path) {
            // The written table set as a value: an inline table of written keys goes
            // (and any other value, which the table would clash with).
            if (!key.inlineTable) return false;
            auto members = inlineTableKeys(lines, index);
            if (!members) return notToml(index);
            for (const auto& member : *members) {
                if (!atOrBelowWrittenKey(joinedName(t.path, member), owned))
                    return fileKept("таблица " + displayName(t.path) +
                                    " записана в одну строку (inline) и содержит ключ " +
                                    displayName(member) + ", который tovi.hub не пишет");
            }
            return false;
        }
        // A dotted key from outside the written table (a header there would clash with it).
        if (nameStartsWith(full, t.path) && table.size() < t.path.size())
            return fileKept("ключ " + displayName(full) + " задаёт часть таблицы [" +
                            displayName(t.path) + "], которую пишет tovi.hub");
        if (isProperPrefix(full, t.path)) {
            if (key.inlineTable)
                return fileKept("таблица " + displayName(full) +
                                " записана в одну строку (inline), её нельзя дополнить");
            return false;  // a value of another type where a parent table goes
        }
    }
    return true;
}

}  // namespace

std::string tomlTableHeader(const std::vector<std::string>& path) {
    std::string out = "[";
    for (std::size_t i = 0; i < path.size(); ++i) out += (i ? "." : "") + path[i];
    return out + "]";
}

std::vector<TomlOwnedTable> codexOwnedTables() {
    return ownedBy(codexTables({}));
}

std::vector<TomlOwnedTable> grokOwnedTables() {
    return ownedBy(grokTables({}, {}));
}

Result<std::vector<TomlLineFate>> tomlLineFates(const std::vector<std::string_view>& all,
                                                const std::vector<TomlLine>& scan,
                                                const std::vector<TomlOwnedTable>& owned) {
    if (Status readable = readableLineByLine(scan); !readable) return readable.error();
    std::vector<TomlLineFate> fates(all.size());
    const auto mark = [&](std::size_t from, std::size_t to, TomlLineFate fate) {
        for (std::size_t k = from; k <= to; ++k) fates[k] = fate;
    };
    Path table;
    Block block;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TomlLine& line = scan[i];
        if (line.kind == TomlLineKind::table || line.kind == TomlLineKind::arrayOfTables) {
            table = line.name;
            auto header = headerBlock(line, owned);
            if (!header) return header.error();
            block = *header;
            if (block.kind == Block::Kind::dropped) fates[i] = {TomlLineFate::Kind::dropped};
            if (block.kind == Block::Kind::own) fates[i] = {TomlLineFate::Kind::own, block.table};
            continue;
        }
        const std::size_t last = line.kind == TomlLineKind::key ? line.lastLine : i;
        if (block.kind == Block::Kind::dropped) {
            mark(i, last, {TomlLineFate::Kind::dropped});
        } else if (block.kind == Block::Kind::own) {
            // The user's keys go with the table; its comments and blank lines go.
            const bool users = line.kind == TomlLineKind::key &&
                               !atOrBelowWrittenKey(joinedName(table, line.name), owned);
            mark(i, last,
                 {users ? TomlLineFate::Kind::carried : TomlLineFate::Kind::own, block.table});
        } else if (line.kind == TomlLineKind::key) {
            auto keep = keepKey(all, i, table, line, owned);
            if (!keep) return keep.error();
            if (!*keep) mark(i, last, {TomlLineFate::Kind::dropped});
        }
        i = last;
    }
    return fates;
}

Result<TomlKeptText> keepUserToml(std::string_view text, const std::vector<TomlOwnedTable>& owned) {
    const ConfigLines lines(text);
    const auto& all = lines.lines();
    auto fates = tomlLineFates(all, scanTomlLines(all), owned);
    if (!fates) return fates.error();
    TomlKeptText out;
    out.carried.resize(owned.size());
    std::vector<std::string_view> kept;
    kept.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TomlLineFate& fate = (*fates)[i];
        // The marker a connect wrote before is written again where it belongs: kept,
        // it would pile up with every connect.
        if (fate.kind == TomlLineFate::Kind::kept && trimSpaceView(all[i]) != kMarkerComment)
            kept.push_back(all[i]);
        if (fate.kind == TomlLineFate::Kind::carried) (out.carried[fate.table] += all[i]) += '\n';
    }
    out.body = keptBody(kept);
    return out;
}

Result<std::string> composeCodexConfig(std::string_view oldText, std::string_view gatewayRoot) {
    const auto tables = codexTables(gatewayRoot);
    auto kept = keepUserToml(oldText, ownedBy(tables));
    if (!kept) return kept.error();
    std::string out = tableText(tables[0], kept->carried[0]);
    out += keptBodyBlock(kept->body);
    out += kMarkerComment;
    out += '\n';
    out += tableText(tables[1], kept->carried[1]);
    return out;
}

Result<std::string> composeGrokConfig(std::string_view oldText, std::string_view gatewayRoot,
                                      std::string_view key) {
    const auto tables = grokTables(gatewayRoot, key);
    auto kept = keepUserToml(oldText, ownedBy(tables));
    if (!kept) return kept.error();
    std::string out = keptBodyBlock(kept->body);
    out += kMarkerComment;
    out += '\n';
    out += tableText(tables[0], kept->carried[0]);
    out += '\n';
    out += tableText(tables[1], kept->carried[1]);
    return out;
}

}  // namespace tovi
