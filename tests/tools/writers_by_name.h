/*
 * Two lookup tables map the same nine names to a configuration writer and to its inverse, so a
 * test tool can take the name before "--" in a file's stem and find both. Each writer is wrapped
 * in a lambda with one shape (old text, gateway root, key), and some wrapped functions ignore the
 * root, the key or both. The removers are plain function pointers with one shared signature. Both
 * tables are built on first use and handed out by reference.
 */
#pragma once
// Every configuration writer's text function by the name the golden cases and the
// generated files use, all with the same shape (old text, gateway root, key).
#include <functional>
#include <map>
#include <string>

#include "core/config/agent_json_values.h"
#include "core/config/json_object_merge.h"
#include "core/config/json_remove.h"
#include "core/config/toml_compose.h"
#include "core/config/toml_remove.h"
#include "core/config/yaml_compose.h"
#include "core/config/yaml_remove.h"

namespace tovi::testing_writers {

using Writer = std::function<Result<std::string>(const std::string& old, const std::string& root,
                                                 const std::string& key)>;

inline const std::map<std::string, Writer>& writersByName() {
    // A function-local static is built once, on the first call, and every later call returns the
    // same map, so the returned reference stays valid for the rest of the program.
    static const std::map<std::string, Writer> table = {
        {"codex", [](auto& old, auto& root, auto&) { return composeCodexConfig(old, root); }},
        {"grok", [](auto& old, auto& root, auto& key) { return composeGrokConfig(old, root, key); }},
        {"openclaw-yaml",
         [](auto& old, auto& root, auto& key) { return composeOpenClawYAML(old, root, key); }},
        {"hermes",
         [](auto& old, auto& root, auto& key) { return composeHermesConfig(old, root, key); }},
        {"openclaw-json",
         [](auto& old, auto& root, auto& key) { return composeOpenClawJSON(old, root, key); }},
        {"claude-settings",
         [](auto& old, auto& root, auto& key) {
             // This name has no compose function of its own: it merges the values built from root
             // and key into the old JSON text, as codex-auth does with the key alone.
             return mergeJsonText(old, claudeSettingsValues(root, key));
         }},
        {"claude-profile",
         [](auto& old, auto& root, auto& key) {
             return composeClaudeDesktopProfile(old, root, key);
         }},
        {"claude-library-meta",
         [](auto& old, auto&, auto&) { return composeClaudeDesktopLibraryMeta(old); }},
        {"codex-auth",
         [](auto& old, auto&, auto& key) { return mergeJsonText(old, codexAuthValues(key)); }},
    };
    return table;
}

// Every writer's inverse by the same name: (current text, the original, the gateway
// and keys connect may have written) to what disconnecting leaves.
using Remover = Result<DisconnectedFile> (*)(std::string_view current, const OriginalFile& original,
                                             const OurSettings& ours);

inline const std::map<std::string, Remover>& removersByName() {
    // The keys must match writersByName one for one, because a name found in only one table makes
    // the tool stop with "no writer" or "no remover".
    static const std::map<std::string, Remover> table = {
        {"codex", removeCodexConfig},
        {"grok", removeGrokConfig},
        {"openclaw-yaml", removeOpenClawYAML},
        {"hermes", removeHermesConfig},
        {"openclaw-json", removeOpenClawJSON},
        {"claude-settings", removeClaudeSettings},
        {"claude-profile", removeClaudeDesktopProfile},
        {"claude-library-meta", removeClaudeDesktopLibraryMeta},
        {"codex-auth", removeCodexAuth},
    };
    return table;
}

}  // namespace tovi::testing_writers
