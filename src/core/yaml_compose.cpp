#include "core/yaml_compose.h"

#include <algorithm>

#include "core/config_text.h"
#include "core/gateway_address.h"
#include "core/product_facts.h"
#include "core/text.h"
#include "core/yaml_lines.h"

namespace tovi {

namespace {

Error unreadable() { return Error{"не удалось прочитать YAML"}; }

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

Result<std::string> keptYAMLText(std::string_view text, const std::vector<std::string>& names) {
    const ConfigLines lines(text);
    const auto& all = lines.lines();
    const std::vector<YamlLine> scan = scanYamlLines(all);
    std::vector<std::size_t> kept;
    kept.reserve(all.size());
    std::vector<std::string> droppedAnchors;
    bool inDocument = false;  // after "---" or the first key
    bool keyMet = false;
    bool skipping = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const YamlLine& line = scan[i];
        switch (line.kind) {
            case YamlLineKind::blank:
            case YamlLineKind::comment:
            case YamlLineKind::continuation: break;
            case YamlLineKind::directive:
                if (inDocument) return unreadable();
                break;
            case YamlLineKind::documentStart:
                if (inDocument || line.contentAfterMarker) return unreadable();
                inDocument = true;
                break;
            case YamlLineKind::key:
                inDocument = keyMet = true;
                skipping = contains(names, line.name);
                break;
            case YamlLineKind::sequenceEntry:
            case YamlLineKind::nested:
                // Before any key these would be the root itself (a sequence, an
                // indented mapping), which no top-level entry can be added to.
                if (!keyMet) return unreadable();
                break;
            case YamlLineKind::documentEnd:
            case YamlLineKind::other: return unreadable();
        }
        if (skipping) {
            droppedAnchors.insert(droppedAnchors.end(), line.anchors.begin(), line.anchors.end());
        } else {
            kept.push_back(i);
        }
    }
    for (std::size_t i : kept)
        for (const auto& alias : scan[i].aliases)
            if (contains(droppedAnchors, alias)) return unreadable();

    // The last line of a text that ends in a line feed is the empty rest after it.
    // A block scalar on the last line of a text without one has no final line break,
    // which the block written after it would add.
    if (!kept.empty() && kept.back() + 1 == all.size()) {
        if (all.back().empty() && all.size() > 1)
            kept.pop_back();
        else if (scan.back().blockScalar == YamlChomping::clip ||
                 scan.back().blockScalar == YamlChomping::keep)
            return unreadable();
    }
    std::vector<std::string_view> keptLines;
    keptLines.reserve(kept.size());
    for (std::size_t i : kept) keptLines.push_back(all[i]);
    const YamlChomping last = kept.empty() ? YamlChomping::none : scan[kept.back()].blockScalar;
    if (last == YamlChomping::none) return keptBodyBlock(keptBody(keptLines));

    // A block scalar at the end: white space at the end of its lines is its value's.
    // Empty lines after it are its value's only when it keeps them; then the
    // writer's block follows without the empty line in between.
    if (last != YamlChomping::keep)
        while (!keptLines.empty() && keptLines.back().empty()) keptLines.pop_back();
    std::string joined;
    for (std::size_t k = 0; k < keptLines.size(); ++k) {
        if (k) joined += '\n';
        joined += keptLines[k];
    }
    const std::string_view trimmed = trimSpaceView(joined);
    joined.erase(0, static_cast<std::size_t>(trimmed.data() - joined.data()));
    return joined + (last == YamlChomping::keep ? "\n" : "\n\n");
}

Result<std::string> composeOpenClawYAML(std::string_view oldText, std::string_view gatewayRoot,
                                        std::string_view key) {
    auto kept = keptYAMLText(
        oldText, {"apiProvider", "apiKey", "baseUrl", "model", "compatibility", "providers"});
    if (!kept) return kept.error();
    const std::string base = quotedString(gatewayOpenAIURL(gatewayRoot));
    const std::string model = quotedString(kGatewayModel);
    std::string out = std::move(*kept);
    out += kMarkerComment;
    out += "\n"
           "apiProvider: tovihub\n"
           "apiKey: " + quotedString(key) + "\n"
           "baseUrl: " + base + "\n"
           "model: " + model + "\n"
           "compatibility: openai\n"
           "providers:\n"
           "  tovihub:\n"
           "    type: openai\n"
           "    baseUrl: " + base + "\n"
           "    apiKeyEnv: " + std::string(kKeyVariable) + "\n"
           "    models:\n"
           "      - " + model + "\n";
    return out;
}

Result<std::string> composeHermesConfig(std::string_view oldText, std::string_view gatewayRoot,
                                        std::string_view key) {
    auto kept = keptYAMLText(oldText, {"model", "providers"});
    if (!kept) return kept.error();
    const std::string model = quotedString(kGatewayModel);
    std::string out = std::move(*kept);
    out += kMarkerComment;
    out += "\n"
           "model:\n"
           "  default: " + model + "\n"
           "  provider: tovihub\n"
           "providers:\n"
           "  tovihub:\n"
           "    api_mode: codex_responses\n"
           "    base_url: " + quotedString(gatewayOpenAIURL(gatewayRoot)) + "\n"
           "    api_key: " + quotedString(key) + "\n"
           "    api_key_env: " + std::string(kKeyVariable) + "\n"
           "    default_model: " + model + "\n"
           "    models:\n"
           "      - " + model + "\n";
    return out;
}

}  // namespace tovi
