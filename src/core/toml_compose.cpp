/*
 * Filters a config.toml text line by line and writes the gateway settings around what is left. A
 * header sets the current table and decides whether everything up to the next header goes. Each
 * key outside a dropped table is kept, dropped with its continuation lines, or fails the whole
 * call. The composers strip first and build their text only on success, so a refusal leaves no
 * partial output.
 */
#include "core/toml_compose.h"

#include <algorithm>

#include "core/config_text.h"
#include "core/gateway_address.h"
#include "core/product_facts.h"
#include "core/toml_lines.h"

namespace tovi {

namespace {

// These ten keys are the first ten paths of codexOwned, so the user's copies are stripped before
// each is written once again here; both model keys share one quoted value.
std::string codexManagedLines() {
    const std::string model = quotedString(kGatewayModel);
    return "model_provider = \"tovihub\"\n"
           "model = " + model + "\n"
           "review_model = " + model + "\n"
           "model_reasoning_effort = \"high\"\n"
           "disable_response_storage = true\n"
           "network_access = \"enabled\"\n"
           "windows_wsl_setup_acknowledged = true\n"
           "model_context_window = 272000\n"
           "model_auto_compact_token_limit = 272000\n"
           "effective_context_window_percent = 95\n";
}

// The ten top-level keys written at the top, each with anything below it (a table
// [model] or a dotted model.x would clash with model = "…"), and the own table.
const std::vector<TomlOwnedPath>& codexOwned() {
    static const std::vector<TomlOwnedPath> owned = {
        {{"model_provider"}},
        {{"model"}},
        {{"review_model"}},
        {{"model_reasoning_effort"}},
        {{"disable_response_storage"}},
        {{"network_access"}},
        {{"windows_wsl_setup_acknowledged"}},
        {{"model_context_window"}},
        {{"model_auto_compact_token_limit"}},
        {{"effective_context_window_percent"}},
        {{"model_providers", "tovihub"}},
    };
    return owned;
}

const std::vector<TomlOwnedPath>& grokOwned() {
    // [models] is taken with its own keys only, so a user's [models.extra] stays; [model.tovihub]
    // goes together with every sub-table under it.
    static const std::vector<TomlOwnedPath> owned = {
        {{"models"}, true},
        {{"model", "tovihub"}},
    };
    return owned;
}

Error unreadable() { return Error{"не удалось прочитать TOML"}; }

bool startsWith(const std::vector<std::string>& name, const std::vector<std::string>& prefix) {
    return name.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name.begin());
}

bool isProperPrefix(const std::vector<std::string>& name, const std::vector<std::string>& of) {
    return name.size() < of.size() && std::equal(name.begin(), name.end(), of.begin());
}

// Whether the table under a header goes with the owned paths.
bool headerOwned(const TomlLine& header, const std::vector<TomlOwnedPath>& owned) {
    // With owned models kept for sub-tables, [models] matches and [models.extra] does not; with
    // owned model.tovihub, [model.tovihub.x] matches too. An array of tables [[model_providers]]
    // above an owned path counts as well, since the appended table would join it.
    for (const auto& p : owned) {
        if (startsWith(header.name, p.path) &&
            (header.name.size() == p.path.size() || !p.subtablesKept))
            return true;
        // An array of tables where the written table goes would take it in.
        if (header.kind == TomlLineKind::arrayOfTables && isProperPrefix(header.name, p.path))
            return true;
    }
    return false;
}

enum class KeyVerdict { keep, drop, refuse };

// The i-th part of a key's full path: the table's parts, then the key's own.
const std::string& fullPart(const std::vector<std::string>& table, const TomlLine& key, std::size_t i) {
    // With table [model_providers] and key tovihub.name, parts 0, 1 and 2 are model_providers,
    // tovihub and name.
    return i < table.size() ? table[i] : key.name[i - table.size()];
}

KeyVerdict keyVerdict(const std::vector<std::string>& table, const TomlLine& key,
                      const std::vector<TomlOwnedPath>& owned) {
    const std::size_t fullSize = table.size() + key.name.size();
    for (const auto& p : owned) {
        const std::size_t common = std::min(fullSize, p.path.size());
        bool sharesPrefix = true;
        for (std::size_t i = 0; i < common && sharesPrefix; ++i)
            sharesPrefix = fullPart(table, key, i) == p.path[i];
        if (!sharesPrefix) continue;
        // Set from above the owned path (a dotted key, an inline table, a key of a
        // parent table). Inside a kept sub-table it stays.
        if (fullSize >= p.path.size()) {
            // Only the common prefix was compared. If the table is shorter than the owned path,
            // the key reaches the path from outside and is dropped; top-level model.name against
            // owned model is one such case. A key under a longer table sits in a kept sub-table,
            // and the other owned paths are still checked.
            if (table.size() < p.path.size()) return KeyVerdict::drop;
        } else {
            // A key above the owned path would clash with the written table. A plain value is
            // dropped, but an inline table cannot be cut by lines, so the call is refused.
            return key.inlineTable ? KeyVerdict::refuse : KeyVerdict::drop;
        }
    }
    return KeyVerdict::keep;
}

}  // namespace

Result<std::string> stripTomlPaths(std::string_view text, const std::vector<TomlOwnedPath>& owned) {
    const ConfigLines lines(text);
    const auto& all = lines.lines();
    const std::vector<TomlLine> scan = scanTomlLines(all);
    std::vector<std::string_view> kept;
    kept.reserve(all.size());
    std::vector<std::string> table;
    bool dropping = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TomlLine& line = scan[i];
        if (line.kind == TomlLineKind::table || line.kind == TomlLineKind::arrayOfTables) {
            // Each header replaces the table context wholesale, and the header line itself is kept
            // only when its table is not owned.
            table = line.name;
            dropping = headerOwned(line, owned);
        } else if (line.kind == TomlLineKind::key && !dropping) {
            const KeyVerdict verdict = keyVerdict(table, line, owned);
            if (verdict == KeyVerdict::refuse) return unreadable();
            if (verdict == KeyVerdict::drop) {
                // Jumps to the key's last line so that a multi-line value goes with it; continue
                // skips the push, and the loop's ++i moves past it. scan must hold one entry for
                // each line.
                i = line.lastLine;
                continue;
            }
        }
        // Under an owned header, comments and blank lines go too, not only keys.
        if (!dropping) kept.push_back(all[i]);
    }
    return keptBody(kept);
}

Result<std::string> composeCodexConfig(std::string_view oldText, std::string_view gatewayRoot) {
    auto body = stripTomlPaths(oldText, codexOwned());
    if (!body) return body.error();
    // The managed keys come before the kept body because any key after a table header belongs to
    // that table; the provider table goes last for the same reason.
    std::string out = codexManagedLines();
    out += keptBodyBlock(*body);
    out += kMarkerComment;
    out += "\n"
           "[model_providers.tovihub]\n"
           "name = \"tovi.hub\"\n"
           "base_url = " + quotedString(gatewayOpenAIURL(gatewayRoot)) + "\n"
           "env_key = " + quotedString(kKeyVariable) + "\n"
           "wire_api = \"responses\"\n"
           "requires_openai_auth = true\n"
           "supports_websockets = false\n";
    return out;
}

Result<std::string> composeGrokConfig(std::string_view oldText, std::string_view gatewayRoot,
                                      std::string_view key) {
    auto body = stripTomlPaths(oldText, grokOwned());
    if (!body) return body.error();
    // Grok gets no top-level keys, so the kept body leads.
    std::string out = keptBodyBlock(*body);
    out += kMarkerComment;
    out += "\n"
           "[models]\n"
           "default = " + quotedString("tovihub") + "\n"
           "\n"
           "[model.tovihub]\n"
           "model = " + quotedString(kGatewayModel) + "\n"
           "api_key = " + quotedString(key) + "\n"
           "base_url = " + quotedString(gatewayOpenAIURL(gatewayRoot)) + "\n"
           "env_key = " + quotedString(kKeyVariable) + "\n"
           "api_backend = \"responses\"\n";
    return out;
}

}  // namespace tovi
