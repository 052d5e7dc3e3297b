#include "core/json_remove.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "core/agent_configured.h"
#include "core/agent_json_values.h"
#include "core/json_object_merge.h"
#include "core/json_value.h"
#include "core/product_facts.h"

namespace tovi {

namespace {

using Path = std::vector<std::string_view>;
using PathView = std::span<const std::string_view>;

// How a remover tells what connect wrote under one of its names from the user's value.
enum class Ownership {
    // The gateway's address or the key: they depend on what connect was given, which
    // the file does not record, so whatever stands there is taken as connect's.
    addressOrKey,
    // A fixed value: connect's only when it is exactly that value. Any other value is
    // one the user put there after connecting, and it stays.
    exact,
    // A model reference to our provider ("tovihub/..."): it cannot outlive the provider.
    ourModel,
    // Named after us: the whole value is connect's.
    ourName,
    // Something connect drops and never writes: whatever stands there now is the user's.
    dropped,
};

struct Slot {
    Path path;
    Ownership ownership;
    // Its presence in the original shows that the original already held our settings.
    bool identifies = false;
    // The original's value there comes back when the current text does not set it.
    // Not so for what connect drops because the agent refuses it.
    bool restored = true;
};

struct Shape {
    std::vector<Slot> slots;
    // The values connect merges (with an empty root and key): the exact slots' values.
    JsonValue written;
    // _meta.json: the profile's listing in "entries" is connect's as well.
    bool libraryEntries = false;
};

const JsonValue* valueAt(const JsonValue& doc, PathView path) {
    const JsonValue* node = &doc;
    for (std::string_view key : path) {
        node = node->find(key);
        if (!node) return nullptr;
    }
    return node;
}

// The object at path when it and every parent are objects.
JsonObject* objectAt(JsonValue& doc, PathView path) {
    JsonValue* node = &doc;
    for (std::string_view key : path) {
        if (!node->isObject()) return nullptr;
        auto it = node->asObject().find(key);
        if (it == node->asObject().end()) return nullptr;
        node = &it->second;
    }
    return node->isObject() ? &node->asObject() : nullptr;
}

bool isObjectAt(const JsonValue& doc, PathView path) {
    const JsonValue* value = valueAt(doc, path);
    return value && value->isObject();
}

bool isOurModel(const JsonValue& value) {
    return value.isText() && value.asText().starts_with("tovihub/");
}

bool isOurs(const Slot& slot, const Shape& shape, const JsonValue& value) {
    switch (slot.ownership) {
        case Ownership::addressOrKey:
        case Ownership::ourName:
            return true;
        case Ownership::exact: {
            const JsonValue* written = valueAt(shape.written, slot.path);
            return written && *written == value;
        }
        case Ownership::ourModel:
            return isOurModel(value);
        case Ownership::dropped:
            return false;
    }
    return false;
}

bool isProfileListing(const JsonValue& entry) {
    const JsonValue* id = entry.find("id");
    return id && id->isText() && id->asText() == kClaudeDesktopProfileID;
}

// Erases the empty objects on path's parents, deepest first (past the missing ones),
// except where keep has an object (the user's own, though empty).
void dropEmptyParents(JsonValue& doc, PathView path, const JsonValue* keep) {
    for (size_t length = path.size() - 1; length > 0; --length) {
        const PathView parent = path.first(length);
        if (!valueAt(doc, parent)) continue;
        JsonObject* object = objectAt(doc, parent);
        if (!object || !object->empty()) return;
        if (keep && isObjectAt(*keep, parent)) return;
        objectAt(doc, parent.first(length - 1))->erase(std::string(parent.back()));
    }
}

// Removes what connect wrote; returns whether anything went. An empty parent goes
// with it unless the original had it.
bool removeOurs(JsonValue& doc, const Shape& shape, const JsonValue* original) {
    bool removedAny = false;
    for (const Slot& slot : shape.slots) {
        const PathView path = slot.path;
        JsonObject* parent = objectAt(doc, path.first(path.size() - 1));
        if (!parent) continue;
        auto it = parent->find(path.back());
        if (it == parent->end() || !isOurs(slot, shape, it->second)) continue;
        parent->erase(it);
        removedAny = true;
        dropEmptyParents(doc, path, original);
    }
    if (shape.libraryEntries) {
        JsonObject& top = doc.asObject();
        auto entries = top.find("entries");
        if (entries != top.end() && entries->second.isArray()) {
            JsonArray& list = entries->second.asArray();
            const auto from = std::remove_if(list.begin(), list.end(), isProfileListing);
            if (from != list.end()) {
                list.erase(from, list.end());
                removedAny = true;
                const JsonValue* had = original ? original->find("entries") : nullptr;
                if (list.empty() && !(had && had->isArray())) top.erase(entries);
            }
        }
    }
    return removedAny;
}

// The document without anything on the managed names, whoever wrote it, and without
// the empty objects left on their way: what connect keeps of the user's.
JsonValue userPart(JsonValue doc, const Shape& shape) {
    for (const Slot& slot : shape.slots) {
        const PathView path = slot.path;
        for (size_t length = 1; length <= path.size(); ++length) {
            JsonObject* parent = objectAt(doc, path.first(length - 1));
            if (!parent) break;
            auto it = parent->find(path[length - 1]);
            if (it == parent->end()) break;
            if (length == path.size() || !it->second.isObject()) {
                parent->erase(it);
                break;
            }
        }
        dropEmptyParents(doc, path, nullptr);
    }
    if (shape.libraryEntries) {
        JsonObject& top = doc.asObject();
        auto entries = top.find("entries");
        if (entries != top.end()) {
            if (entries->second.isArray())
                std::erase_if(entries->second.asArray(), isProfileListing);
            if (!entries->second.isArray() || entries->second.asArray().empty()) top.erase(entries);
        }
    }
    return doc;
}

// The values on the managed names that are not connect's (the user put them there
// after connecting), each with its place: a value at the name, or a parent on its way
// that is not an object.
std::vector<std::pair<Path, JsonValue>> userValuesOnManagedNames(const JsonValue& doc,
                                                                 const Shape& shape) {
    std::vector<std::pair<Path, JsonValue>> found;
    for (const Slot& slot : shape.slots) {
        const PathView path = slot.path;
        for (size_t length = 1; length <= path.size(); ++length) {
            const JsonValue* value = valueAt(doc, path.first(length));
            if (!value) break;
            if (length == path.size()) {
                if (!isOurs(slot, shape, *value)) found.emplace_back(slot.path, *value);
            } else if (!value->isObject()) {
                found.emplace_back(Path(path.begin(), path.begin() + length), *value);
                break;
            }
        }
    }
    if (shape.libraryEntries) {
        const JsonValue* entries = doc.find("entries");
        if (entries && !entries->isArray()) found.emplace_back(Path{"entries"}, *entries);
    }
    return found;
}

// Nothing changed since connect: the user's part is the original's, and every value
// on a managed name that is not connect's is the original's too.
bool unchangedSinceConnect(const JsonValue& current, const JsonValue& original,
                           const Shape& shape) {
    if (userPart(current, shape) != userPart(original, shape)) return false;
    for (const auto& [path, value] : userValuesOnManagedNames(current, shape)) {
        const JsonValue* had = valueAt(original, path);
        if (!had || *had != value) return false;
    }
    return true;
}

bool namesDefaultGateway(const JsonValue& value) {
    static const std::string host = addressHostName(settings::kDefaultGatewayRoot);
    return value.isText() && !host.empty() && addressHostName(value.asText()) == host;
}

// An original that already holds our settings (an earlier connect) has no values of
// the user's to give back on those names.
bool holdsOurSettings(const JsonValue& original, const JsonValue& current, const Shape& shape) {
    for (const Slot& slot : shape.slots) {
        if (!slot.identifies) continue;
        const JsonValue* value = valueAt(original, slot.path);
        if (!value) continue;
        switch (slot.ownership) {
            case Ownership::addressOrKey: {
                const JsonValue* now = valueAt(current, slot.path);
                if (namesDefaultGateway(*value) || (now && value->isText() && *now == *value))
                    return true;
                break;
            }
            case Ownership::exact:
            case Ownership::ourModel:
            case Ownership::ourName:
                if (isOurs(slot, shape, *value)) return true;
                break;
            case Ownership::dropped:
                break;
        }
    }
    if (shape.libraryEntries) {
        const JsonValue* entries = original.find("entries");
        if (entries && entries->isArray() &&
            std::any_of(entries->asArray().begin(), entries->asArray().end(), isProfileListing))
            return true;
    }
    return false;
}

// Sets value at path unless doc already has something there or a parent on the way
// that is not an object (both the user's); missing parents are created.
void setIfAbsent(JsonValue& doc, PathView path, const JsonValue& value) {
    JsonValue* node = &doc;
    for (size_t i = 0; i < path.size(); ++i) {
        if (!node->isObject()) return;
        JsonObject& object = node->asObject();
        auto it = object.find(path[i]);
        if (i + 1 == path.size()) {
            if (it == object.end()) object.emplace(std::string(path[i]), value);
            return;
        }
        if (it == object.end()) it = object.emplace(std::string(path[i]), JsonObject{}).first;
        node = &it->second;
    }
}

// Brings back the original's values that connect replaced: those at the managed
// names, or a parent on their way that connect replaced with an object.
void restoreOriginalValues(JsonValue& doc, const JsonValue& original, const Shape& shape) {
    for (const Slot& slot : shape.slots) {
        if (!slot.restored) continue;
        const PathView path = slot.path;
        for (size_t length = 1; length <= path.size(); ++length) {
            const JsonValue* value = valueAt(original, path.first(length));
            if (!value) break;
            if (length == path.size() || !value->isObject()) {
                setIfAbsent(doc, path.first(length), *value);
                break;
            }
        }
    }
    if (shape.libraryEntries) {
        const JsonValue* entries = original.find("entries");
        if (entries && !entries->isArray()) setIfAbsent(doc, Path{"entries"}, *entries);
    }
}

// The original's value, when there is one to compare with: a leading byte-order mark
// is the user's own and does not change what the file holds.
std::optional<JsonValue> originalValue(const OriginalFile& original) {
    if (original.state != OriginalFile::State::present) return std::nullopt;
    std::string_view text = original.text;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    auto parsed = parseJsonObjectText(text);
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

std::string indentedText(const JsonValue& value) {
    std::string text = serializeJson(value);
    text += '\n';
    return text;
}

// Nothing changed since connect: the original's bytes. Otherwise the current text
// without what connect wrote, with the original's replaced values back; a file connect
// created that keeps nothing of the user's goes; a text with nothing to undo stays
// byte for byte.
Result<DisconnectedFile> removeByShape(std::string_view currentText, const OriginalFile& original,
                                       const Shape& shape) {
    auto current = parseJsonObjectText(currentText);
    if (!current) return current.error();
    const std::optional<JsonValue> before = originalValue(original);
    if (before && unchangedSinceConnect(*current, *before, shape))
        return DisconnectedFile{original.text, false};

    // An original that holds our settings gives no values, nor the parents they were in.
    const bool givesValues = before && !holdsOurSettings(*before, *current, shape);
    JsonValue result = *current;
    bool changed = removeOurs(result, shape, givesValues ? &*before : nullptr);
    if (givesValues) {
        const JsonValue removed = result;
        restoreOriginalValues(result, *before, shape);
        changed = changed || result != removed;
    }
    const bool empty = result.asObject().empty();
    if (original.state == OriginalFile::State::absent && empty) return DisconnectedFile{{}, true};
    if (!changed) return DisconnectedFile{std::string(currentText), false};
    return DisconnectedFile{indentedText(result), false};
}

const Shape& claudeSettingsShape() {
    static const Shape shape{
        {
            {{"env", "ANTHROPIC_BASE_URL"}, Ownership::addressOrKey, true},
            {{"env", "ANTHROPIC_AUTH_TOKEN"}, Ownership::addressOrKey, true},
            {{"env", "ANTHROPIC_API_KEY"}, Ownership::addressOrKey, true},
            {{"env", "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"}, Ownership::exact},
        },
        claudeSettingsValues("", ""),
    };
    return shape;
}

const Shape& codexAuthShape() {
    static const Shape shape{
        {{{"OPENAI_API_KEY"}, Ownership::addressOrKey, true}},
        codexAuthValues(""),
    };
    return shape;
}

const Shape& openClawShape() {
    static const Shape shape{
        {
            // Earlier versions wrote the provider at the top level, where OpenClaw
            // refuses it; connect drops a top-level "providers" that holds nothing else.
            {{"providers", "tovihub"}, Ownership::ourName, true, false},
            {{"providers"}, Ownership::dropped, false, false},
            {{"models", "mode"}, Ownership::exact},
            {{"models", "providers", "tovihub"}, Ownership::ourName, true},
            {{"agents", "defaults", "model", "primary"}, Ownership::ourModel, true},
        },
        openClawJSONValues("", ""),
    };
    return shape;
}

const Shape& claudeDesktopModeShape() {
    // "3p" identifies nothing: third-party mode is the user's own choice as well.
    static const Shape shape{
        {{{"deploymentMode"}, Ownership::exact}},
        claudeDesktopModeValues(),
    };
    return shape;
}

const Shape& claudeDesktopProfileShape() {
    static const Shape shape{
        {
            {{"inferenceProvider"}, Ownership::exact},
            {{"inferenceGatewayBaseUrl"}, Ownership::addressOrKey, true},
            {{"inferenceGatewayApiKey"}, Ownership::addressOrKey, true},
            {{"inferenceGatewayAuthScheme"}, Ownership::exact},
            {{"coworkEgressAllowedHosts"}, Ownership::exact},
            {{"inferenceModels"}, Ownership::exact},
            // Connect drops it: Claude Desktop does not know it.
            {{"modelMappings"}, Ownership::dropped, false, false},
        },
        claudeDesktopProfileValues("", ""),
    };
    return shape;
}

const Shape& claudeDesktopLibraryMetaShape() {
    static const Shape shape{
        {{{"appliedId"}, Ownership::exact, true}},
        JsonValue::object({{"appliedId", kClaudeDesktopProfileID}}),
        true,
    };
    return shape;
}

}  // namespace

Result<DisconnectedFile> removeClaudeSettings(std::string_view current,
                                              const OriginalFile& original,
    const OurSettings&) {
    return removeByShape(current, original, claudeSettingsShape());
}

Result<DisconnectedFile> removeCodexAuth(std::string_view current, const OriginalFile& original,
    const OurSettings&) {
    return removeByShape(current, original, codexAuthShape());
}

Result<DisconnectedFile> removeOpenClawJSON(std::string_view current,
                                            const OriginalFile& original,
    const OurSettings&) {
    return removeByShape(current, original, openClawShape());
}

Result<DisconnectedFile> removeClaudeDesktopMode(std::string_view current,
                                                 const OriginalFile& original,
    const OurSettings&) {
    return removeByShape(current, original, claudeDesktopModeShape());
}

Result<DisconnectedFile> removeClaudeDesktopProfile(std::string_view current,
                                                    const OriginalFile& original,
    const OurSettings&) {
    auto parsed = parseJsonObjectText(current);
    if (!parsed) return parsed.error();
    // The profile file is ours: it goes unless it was there before the first connect.
    if (original.state != OriginalFile::State::present) return DisconnectedFile{{}, true};
    return removeByShape(current, original, claudeDesktopProfileShape());
}

Result<DisconnectedFile> removeClaudeDesktopLibraryMeta(std::string_view current,
                                                        const OriginalFile& original,
    const OurSettings&) {
    return removeByShape(current, original, claudeDesktopLibraryMetaShape());
}

}  // namespace tovi
