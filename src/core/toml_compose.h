#pragma once
// The Codex and Grok config.toml texts: the user's text filtered line by line
// (no TOML parsing, no rendering anew) with the gateway settings written around it.
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace tovi {

// A part of the document that a writer owns, named by its parsed path.
struct TomlOwnedPath {
    std::vector<std::string> path;
    // Tables below the path defined by headers of their own ([models.extra] under an
    // owned [models]) stay the user's.
    bool subtablesKept = false;
};

// The kept body of text after removing every part of the owned paths, however it
// is written: the table under its header (any spelling of the name), its
// sub-tables, its keys set through a parent table, a dotted key or an inline table,
// and a value of another type at a parent path that the written table would clash
// with. Refused ("не удалось прочитать TOML") when a parent path is an inline table,
// which no line filter can extend.
Result<std::string> stripTomlPaths(std::string_view text, const std::vector<TomlOwnedPath>& owned);

// The new Codex config.toml for the old text: the ten managed top-level keys
// rewritten at the top, the user's other lines kept, the own provider table
// [model_providers.tovihub] rewritten at the end with the OpenAI form of gatewayRoot.
Result<std::string> composeCodexConfig(std::string_view oldText, std::string_view gatewayRoot);

// The new Grok config.toml: the tables [models] and [model.tovihub] removed and
// written anew at the end with the key and the OpenAI form of gatewayRoot.
Result<std::string> composeGrokConfig(std::string_view oldText, std::string_view gatewayRoot,
                                      std::string_view key);

}  // namespace tovi
