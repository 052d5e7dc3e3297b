#pragma once
// The Codex and Grok config.toml texts: the user's text filtered line by line
// (no TOML parsing, no rendering anew) with the gateway settings written around it.
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/config/toml_lines.h"

namespace tovi {

// What a writer writes as one key's value: a fixed value (its TOML text), the
// gateway's address, or the key, which depend on what connect was given.
struct TomlWrittenValue {
    enum class Kind { fixed, address, key } kind = Kind::fixed;
    std::string text;  // fixed: the value as written
};

// A table that a writer writes, named by its parsed path, and the keys it writes
// into it. Only those keys are the writer's: the table's other keys and its
// sub-tables stay the user's. The empty path is the top level.
struct TomlOwnedTable {
    std::vector<std::string> path;
    std::vector<std::string> keys;
    // Per key, what the writer writes there (empty when not told).
    std::vector<TomlWrittenValue> values = {};
};

struct TomlKeptText {
    // The user's text without the owned parts and without the owned tables' headers.
    std::string body;
    // Per owned table: the user's key lines from under its old headers (with the
    // lines their values run over), each ending in a line feed, to be written into
    // the new table. Always empty for the top level, whose lines stay where they are.
    std::vector<std::string> carried;
};

// The tables each writer writes and their keys (Codex: the top level, then its
// provider table; Grok: [models], then [model.tovihub]).
std::vector<TomlOwnedTable> codexOwnedTables();
std::vector<TomlOwnedTable> grokOwnedTables();

// "[a.b]" for a table of bare names, as the writers write their own tables.
std::string tomlTableHeader(const std::vector<std::string>& path);

// What becomes of one line of the user's text when the owned parts are taken out.
struct TomlLineFate {
    enum class Kind {
        kept,     // stays where it is
        dropped,  // a written key (or what would clash with one) outside an owned table
        own,      // an owned table's header, its written keys, comments and blank lines
        carried,  // a user's key line of an owned table: moves into the written table
    } kind = Kind::kept;
    std::size_t table = 0;  // own and carried: the owned table
};

// The fate of every line (lines as ConfigLines splits them, scan their scanTomlLines),
// or the refusal keepUserToml gives.
Result<std::vector<TomlLineFate>> tomlLineFates(const std::vector<std::string_view>& lines,
                                                const std::vector<TomlLine>& scan,
                                                const std::vector<TomlOwnedTable>& owned);

// The user's part of text, however the owned parts are spelled: a written key is
// dropped wherever it is set (in its table, through a dotted key or a parent table,
// or as a table below it), and so is a value of another type where a written table
// goes. Refused (fileKept, with the reason) when a kept line could not stay valid
// or a user's value would be lost: a line that is not TOML, a value that never
// closes, a parent of a written table written inline, a written table written
// inline with a user's key, a user's key of a written table set from outside it,
// an array of tables where a written table goes or above it.
Result<TomlKeptText> keepUserToml(std::string_view text, const std::vector<TomlOwnedTable>& owned);

// The new Codex config.toml for the old text: the managed top-level keys taken out
// (among them four that earlier versions wrote and Codex no longer reads), six of
// them written anew at the top, the user's other lines kept, the own provider table
// [model_providers.tovihub] rewritten at the end with the OpenAI form of gatewayRoot
// (and the user's other keys of that table).
Result<std::string> composeCodexConfig(std::string_view oldText, std::string_view gatewayRoot);

// The new Grok config.toml: the tables [models] and [model.tovihub] written anew at
// the end with the key and the OpenAI form of gatewayRoot (and the user's other keys
// of those tables).
Result<std::string> composeGrokConfig(std::string_view oldText, std::string_view gatewayRoot,
                                      std::string_view key);

}  // namespace tovi
