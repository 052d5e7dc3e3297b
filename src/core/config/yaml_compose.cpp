#include "core/config/yaml_compose.h"

#include <algorithm>

#include "core/base/product_facts.h"
#include "core/base/text.h"
#include "core/config/config_text.h"
#include "core/config/yaml_lines.h"
#include "core/net/gateway_address.h"

namespace tovi {

namespace {

// Why a readable file is kept as it is, one reason per form the line filter cannot
// extend without changing or breaking the user's settings.
constexpr char kDocumentEndKept[] = "в файле есть маркер конца документа «...»";
constexpr char kDocumentsKept[] = "в файле несколько документов YAML";
constexpr char kRootKept[] =
    "верхний уровень файла записан не строками «ключ: значение» от начала строки";
constexpr char kComplexKeyKept[] =
    "в файле есть ключ верхнего уровня в сложной форме («? ключ», якорь, тег или ссылка)";

Error anchorStillUsed(std::string_view alias, std::string_view entry) {
    return fileKept("в файле есть ссылка «*" + std::string(alias) +
                    "» на якорь в заменяемой настройке «" + std::string(entry) + "»");
}

std::size_t leadingSpaces(std::string_view line) {
    const std::size_t n = line.find_first_not_of(' ');
    return n == std::string_view::npos ? line.size() : n;
}

// The column a block scalar's content starts at: set by its indentation indicator,
// else by its first line that holds more than spaces (blank lines before it that
// are deeper count too, as readers take the deepest). Without such a line up to
// `last`, every line is an empty one and the deepest sets it.
std::size_t blockContentIndent(const std::vector<std::string_view>& lines,
                               const std::vector<YamlLine>& scan, std::size_t last) {
    const std::size_t header = scan[last].blockHeader;
    if (scan[header].blockIndent >= 0) return static_cast<std::size_t>(scan[header].blockIndent);
    std::size_t indent = 0;
    for (std::size_t i = header + 1; i <= last; ++i) {
        const std::size_t spaces = leadingSpaces(lines[i]);
        indent = std::max(indent, spaces);
        if (spaces < lines[i].size()) break;
    }
    return indent;
}

// What the last line of a text that ends inside a block scalar is to its value.
enum class BlockEnd {
    content,    // its last content: the value has no final line break
    emptyLine,  // spaces within the indentation: the value's line breaks end above it
    outside,    // the header, or a comment less indented than the content
};

BlockEnd lastLineOfBlockScalar(const std::vector<std::string_view>& lines,
                               const std::vector<YamlLine>& scan) {
    const std::size_t last = lines.size() - 1;
    if (scan[last].blockHeader == last) return BlockEnd::outside;
    const std::size_t indent = blockContentIndent(lines, scan, last);
    const std::size_t spaces = leadingSpaces(lines[last]);
    if (spaces == lines[last].size())
        return spaces <= indent ? BlockEnd::emptyLine : BlockEnd::content;
    return spaces < indent ? BlockEnd::outside : BlockEnd::content;
}

// The header line with its chomping indicator set to strip ("|2+" becomes "|2-"):
// a value without a final line break reads the same under strip once the line
// feed is added.
std::string strippingHeader(std::string_view line, const YamlLine& scanned) {
    const std::size_t from = scanned.blockIndicator;
    std::size_t to = from;
    while (to < line.size() && line[to] != ' ' && line[to] != '\t') ++to;
    std::string out(line.substr(0, from));
    for (char c : line.substr(from, to - from))
        if (c != '+' && c != '-') out += c;
    out += '-';
    out += line.substr(to);
    return out;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The marker a writer puts in front of its block: a comment of its own at column 0.
bool isMarkerLine(std::string_view text, const YamlLine& line) {
    if (line.kind != YamlLineKind::comment || text.empty() || text[0] != '#') return false;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text == kMarkerComment;
}

}  // namespace

std::string KeptYAML::withSeparator() const {
    if (body.empty()) return {};
    return body + (keepsLineBreaks ? "\n" : "\n\n");
}

Result<std::string> keptYAMLText(std::string_view text, const std::vector<std::string>& names) {
    // The marker an earlier connect wrote goes with the entries it stood before: the
    // writer puts it back, and kept it would pile up with every connect.
    auto kept = filteredYAML(text, {names, false, true});
    if (!kept) return kept.error();
    return kept->withSeparator();
}

Result<KeptYAML> filteredYAML(std::string_view text, const YAMLFilter& filter) {
    const ConfigLines lines(text);
    const auto& all = lines.lines();
    const std::vector<YamlLine> scan = scanYamlLines(all);
    std::vector<std::size_t> kept;
    kept.reserve(all.size());
    // Anchors defined in removed entries, with the name of their entry.
    std::vector<std::pair<std::string, std::string>> droppedAnchors;
    std::string entry;
    bool inDocument = false;  // after "---" or the first key
    bool keyMet = false;
    bool skipping = filter.onlyNames;
    bool afterMarker = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const YamlLine& line = scan[i];
        switch (line.kind) {
            case YamlLineKind::blank:
            case YamlLineKind::comment:
            case YamlLineKind::continuation: break;
            case YamlLineKind::directive:
                // Directives after content open the next document.
                if (inDocument) return fileKept(kDocumentsKept);
                break;
            case YamlLineKind::documentStart:
                if (inDocument) return fileKept(kDocumentsKept);
                if (line.contentAfterMarker) return fileKept(kRootKept);
                inDocument = true;
                break;
            case YamlLineKind::key:
                inDocument = keyMet = true;
                skipping = contains(filter.names, line.name) != filter.onlyNames;
                entry = line.name;
                break;
            case YamlLineKind::sequenceEntry:
            case YamlLineKind::nested:
                // Before any key these would be the root itself (a sequence, an
                // indented mapping), which no top-level entry can be added to.
                if (!keyMet) return fileKept(kRootKept);
                break;
            case YamlLineKind::documentEnd:
                return fileKept(kDocumentEndKept);
            case YamlLineKind::complexKey:
                return fileKept(kComplexKeyKept);
            case YamlLineKind::other:
                return fileKept(kRootKept);
        }
        const bool marker = filter.dropMarkers && isMarkerLine(all[i], line);
        const bool afterItsMarker = afterMarker && line.kind == YamlLineKind::blank;
        afterMarker = marker;
        if (skipping) {
            for (const auto& anchor : line.anchors) droppedAnchors.emplace_back(anchor, entry);
        } else if (!marker && !afterItsMarker) {
            kept.push_back(i);
        }
    }
    if (!filter.onlyNames) {
        for (std::size_t i : kept)
            for (const auto& alias : scan[i].aliases)
                for (const auto& [anchor, owner] : droppedAnchors)
                    if (anchor == alias) return anchorStillUsed(alias, owner);
    }

    // The last line of a text that ends in a line feed is the empty rest after it.
    // A text without one may end inside a block scalar whose value then has no
    // final line break, which the block written after it would add.
    std::string header;  // the block scalar's header, rewritten to strip its end
    std::size_t headerIndex = 0;
    if (!kept.empty() && kept.back() + 1 == all.size()) {
        if (all.back().empty() && all.size() > 1) {
            kept.pop_back();
        } else if (scan.back().blockScalar == YamlChomping::clip ||
                   scan.back().blockScalar == YamlChomping::keep) {
            headerIndex = scan.back().blockHeader;
            switch (lastLineOfBlockScalar(all, scan)) {
                case BlockEnd::content:
                    header = strippingHeader(all[headerIndex], scan[headerIndex]);
                    break;
                case BlockEnd::emptyLine:
                    kept.pop_back();
                    break;
                case BlockEnd::outside:
                    break;
            }
        }
    }
    std::vector<std::string_view> keptLines;
    keptLines.reserve(kept.size());
    for (std::size_t i : kept)
        keptLines.push_back(!header.empty() && i == headerIndex ? header : all[i]);
    const YamlChomping last = !header.empty() ? YamlChomping::strip
                              : kept.empty()  ? YamlChomping::none
                                              : scan[kept.back()].blockScalar;
    if (last == YamlChomping::none) return KeptYAML{keptBody(keptLines), false};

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
    return KeptYAML{std::move(joined), last == YamlChomping::keep};
}

const std::vector<std::string>& openClawYAMLNames() {
    static const std::vector<std::string> names = {"apiProvider", "apiKey",        "baseUrl",
                                                   "model",       "compatibility", "providers"};
    return names;
}

const std::vector<std::string>& hermesNames() {
    static const std::vector<std::string> names = {"model", "providers"};
    return names;
}

Result<std::string> composeOpenClawYAML(std::string_view oldText, std::string_view gatewayRoot,
                                        std::string_view key) {
    auto kept = keptYAMLText(oldText, openClawYAMLNames());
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
    auto kept = keptYAMLText(oldText, hermesNames());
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
