#include "core/config/json_remove.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/base/product_facts.h"
#include "core/config/agent_json_values.h"
#include "core/config/json_object_merge.h"
#include "core/config/json_value.h"

namespace tovi {

namespace {

using Path = std::vector<std::string_view>;
using PathView = std::span<const std::string_view>;

// How a remover tells what connect wrote under one of its names from the user's value.
enum class Ownership {
    // The gateway's address: connect's when it names one of our gateways.
    address,
    // The key: connect's when it is one of our keys, or when it stands in the object
    // of an address that is connect's (connect writes the two together).
    key,
    // A fixed value: connect's only when it is exactly that value and the file holds
    // our settings. Any other value is one the user put there after connecting, and
    // it stays.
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
    // A value of connect's there shows that the text holds our settings.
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
    // A file whose only value is a fixed one that nothing else in it tells apart
    // (claude_desktop_config.json's "3p"): that value is taken as connect's in the
    // current text, while an original's is the user's own choice.
    bool fixedValueIsOurs = false;
    // The gateway profile: the whole file is connect's, so it goes when nothing of
    // the user's is left, unless the user's own file stood there before connect.
    bool wholeFileIsOurs = false;
    // Further places whose value, when connect's, shows that the text holds our
    // settings (an address or key inside what a slot holds whole).
    std::vector<Slot> signs = {};
};

// What tells connect's values from the user's: the file's shape and our gateways and keys.
struct Owner {
    const Shape& shape;
    const OurSettings& ours;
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

bool namesOurGateway(const JsonValue* value, const OurSettings& ours) {
    return value && value->isText() && ours.namesGateway(value->asText());
}

// Whether the value at slot in doc is connect's.
bool isOurs(const Slot& slot, const Owner& owner, const JsonValue& doc, const JsonValue& value) {
    switch (slot.ownership) {
        case Ownership::address:
            return namesOurGateway(&value, owner.ours);
        case Ownership::key: {
            if (value.isText() && owner.ours.isOurKey(value.asText())) return true;
            const PathView parent = PathView(slot.path).first(slot.path.size() - 1);
            for (const Slot& other : owner.shape.slots) {
                if (other.ownership != Ownership::address) continue;
                const PathView place = other.path;
                if (place.size() == slot.path.size() &&
                    std::equal(parent.begin(), parent.end(), place.begin()) &&
                    namesOurGateway(valueAt(doc, place), owner.ours))
                    return true;
            }
            return false;
        }
        case Ownership::ourName:
            return true;
        case Ownership::exact: {
            const JsonValue* written = valueAt(owner.shape.written, slot.path);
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
// with it unless the original had it. Which values are connect's is read before any
// goes: a key is connect's by the address beside it.
bool removeOurs(JsonValue& doc, const Owner& owner, const JsonValue* original) {
    std::vector<const Slot*> ours;
    for (const Slot& slot : owner.shape.slots) {
        const JsonValue* value = valueAt(doc, slot.path);
        if (value && isObjectAt(doc, PathView(slot.path).first(slot.path.size() - 1)) &&
            isOurs(slot, owner, doc, *value))
            ours.push_back(&slot);
    }
    bool removedAny = false;
    for (const Slot* slot : ours) {
        const PathView path = slot->path;
        objectAt(doc, path.first(path.size() - 1))->erase(std::string(path.back()));
        removedAny = true;
        dropEmptyParents(doc, path, original);
    }
    if (owner.shape.libraryEntries) {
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
                                                                 const Owner& owner) {
    std::vector<std::pair<Path, JsonValue>> found;
    for (const Slot& slot : owner.shape.slots) {
        const PathView path = slot.path;
        for (size_t length = 1; length <= path.size(); ++length) {
            const JsonValue* value = valueAt(doc, path.first(length));
            if (!value) break;
            if (length == path.size()) {
                if (!isOurs(slot, owner, doc, *value)) found.emplace_back(slot.path, *value);
            } else if (!value->isObject()) {
                found.emplace_back(Path(path.begin(), path.begin() + length), *value);
                break;
            }
        }
    }
    if (owner.shape.libraryEntries) {
        const JsonValue* entries = doc.find("entries");
        if (entries && !entries->isArray()) found.emplace_back(Path{"entries"}, *entries);
    }
    return found;
}

// Nothing changed since connect: the user's part is the original's, and every value
// on a managed name that is not connect's is the original's too.
bool unchangedSinceConnect(const JsonValue& current, const JsonValue& original,
                           const Owner& owner) {
    if (userPart(current, owner.shape) != userPart(original, owner.shape)) return false;
    for (const auto& [path, value] : userValuesOnManagedNames(current, owner)) {
        const JsonValue* had = valueAt(original, path);
        if (!had || *had != value) return false;
    }
    return true;
}

// Whether a text holds our settings: our gateway's address, our key, or our profile
// applied. Names alone tell nothing (a provider or listing named after us that an
// earlier version left, pointing elsewhere), nor do the fixed values: the user may
// have set them too.
bool holdsOurSettings(const JsonValue& doc, const Owner& owner) {
    const auto sign = [&](const Slot& slot) {
        const JsonValue* value = valueAt(doc, slot.path);
        return value && isOurs(slot, owner, doc, *value);
    };
    for (const Slot& slot : owner.shape.slots)
        if (slot.identifies && sign(slot)) return true;
    return std::any_of(owner.shape.signs.begin(), owner.shape.signs.end(), sign);
}

// Whether the current text holds anything to undo: our settings, or what connect
// writes that is no sign of them in an original (claude_desktop_config.json's "3p";
// our profile's listing in _meta.json, which must not outlive the profile).
bool holdsAnythingOfOurs(const JsonValue& doc, const Owner& owner) {
    if (holdsOurSettings(doc, owner)) return true;
    if (owner.shape.libraryEntries) {
        const JsonValue* entries = doc.find("entries");
        if (entries && entries->isArray() &&
            std::any_of(entries->asArray().begin(), entries->asArray().end(), isProfileListing))
            return true;
    }
    if (!owner.shape.fixedValueIsOurs) return false;
    return std::any_of(owner.shape.slots.begin(), owner.shape.slots.end(), [&](const Slot& slot) {
        const JsonValue* value = valueAt(doc, slot.path);
        return slot.ownership == Ownership::exact && value && isOurs(slot, owner, doc, *value);
    });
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

// A text that holds nothing of ours stays byte for byte, whatever the original.
// Nothing changed since connect: the original's bytes. Otherwise the current text
// without what connect wrote, with the original's replaced values back (none from an
// original that holds our settings); a file connect created that keeps nothing of the
// user's goes.
Result<DisconnectedFile> removeByShape(std::string_view currentText, const OriginalFile& original,
                                       const Owner& owner) {
    auto current = parseJsonObjectText(currentText);
    if (!current) return current.error();
    if (!holdsAnythingOfOurs(*current, owner)) return DisconnectedFile{std::string(currentText)};
    const std::optional<JsonValue> before = originalValue(original);
    // An original that holds our settings (an earlier connect, or this file itself
    // when no backup is older than the first connect) gives no values, nor the parents
    // they were in.
    const bool givesValues = before && !holdsOurSettings(*before, owner);
    if (givesValues && unchangedSinceConnect(*current, *before, owner))
        return DisconnectedFile{original.text, false};

    JsonValue result = *current;
    bool changed = removeOurs(result, owner, givesValues ? &*before : nullptr);
    if (givesValues) {
        const JsonValue removed = result;
        restoreOriginalValues(result, *before, owner.shape);
        changed = changed || result != removed;
    }
    const bool empty = result.asObject().empty();
    const bool createdByConnect = original.state == OriginalFile::State::absent ||
                                  (owner.shape.wholeFileIsOurs && !givesValues);
    if (createdByConnect && empty) return DisconnectedFile{{}, true};
    if (!changed) return DisconnectedFile{std::string(currentText), false};
    return DisconnectedFile{indentedText(result), false};
}

const Shape& claudeSettingsShape() {
    static const Shape shape{
        {
            {{"env", "ANTHROPIC_BASE_URL"}, Ownership::address, true},
            {{"env", "ANTHROPIC_AUTH_TOKEN"}, Ownership::key, true},
            {{"env", "ANTHROPIC_API_KEY"}, Ownership::key, true},
            {{"env", "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"}, Ownership::exact},
        },
        claudeSettingsValues("", ""),
    };
    return shape;
}

const Shape& codexAuthShape() {
    static const Shape shape{
        {{{"OPENAI_API_KEY"}, Ownership::key, true}},
        codexAuthValues(""),
    };
    return shape;
}

const Shape& openClawShape() {
    static const Shape shape{
        {
            // Earlier versions wrote the provider at the top level, where OpenClaw
            // refuses it; connect drops a top-level "providers" that holds nothing else.
            {{"providers", "tovihub"}, Ownership::ourName, false, false},
            {{"providers"}, Ownership::dropped, false, false},
            {{"models", "mode"}, Ownership::exact},
            {{"models", "providers", "tovihub"}, Ownership::ourName},
            {{"agents", "defaults", "model", "primary"}, Ownership::ourModel},
        },
        openClawJSONValues("", ""),
        false,
        false,
        false,
        {
            {{"models", "providers", "tovihub", "baseUrl"}, Ownership::address},
            {{"models", "providers", "tovihub", "apiKey"}, Ownership::key},
            {{"providers", "tovihub", "baseUrl"}, Ownership::address},
            {{"providers", "tovihub", "apiKey"}, Ownership::key},
        },
    };
    return shape;
}

const Shape& claudeDesktopModeShape() {
    // "3p" is all connect writes here, so in the current text it is taken as
    // connect's; in an original it is the user's own choice of third-party mode.
    static const Shape shape{
        {{{"deploymentMode"}, Ownership::exact}},
        claudeDesktopModeValues(),
        false,
        true,
    };
    return shape;
}

const Shape& claudeDesktopProfileShape() {
    static const Shape shape{
        {
            {{"inferenceProvider"}, Ownership::exact},
            {{"inferenceGatewayBaseUrl"}, Ownership::address, true},
            {{"inferenceGatewayApiKey"}, Ownership::key, true},
            {{"inferenceGatewayAuthScheme"}, Ownership::exact},
            {{"coworkEgressAllowedHosts"}, Ownership::exact},
            {{"inferenceModels"}, Ownership::exact},
            // Connect drops it: Claude Desktop does not know it.
            {{"modelMappings"}, Ownership::dropped, false, false},
        },
        claudeDesktopProfileValues("", ""),
        false,
        false,
        true,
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
                                              const OurSettings& ours) {
    return removeByShape(current, original, {claudeSettingsShape(), ours});
}

Result<DisconnectedFile> removeCodexAuth(std::string_view current, const OriginalFile& original,
                                         const OurSettings& ours) {
    return removeByShape(current, original, {codexAuthShape(), ours});
}

Result<DisconnectedFile> removeOpenClawJSON(std::string_view current, const OriginalFile& original,
                                            const OurSettings& ours) {
    // A text the writer keeps as it is (a top-level "providers" with the user's
    // entries) is refused for the same reason.
    if (auto written = composeOpenClawJSON(current, "", ""); !written) return written.error();
    return removeByShape(current, original, {openClawShape(), ours});
}

Result<DisconnectedFile> removeClaudeDesktopMode(std::string_view current,
                                                 const OriginalFile& original,
                                                 const OurSettings& ours) {
    return removeByShape(current, original, {claudeDesktopModeShape(), ours});
}

// The profile file is ours: it holds our settings when its address names one of our
// gateways or its key is ours. Such a profile goes unless the user's own file stood
// there before the first connect, or the user added to it or changed its values
// since: what is the user's stays.
Result<DisconnectedFile> removeClaudeDesktopProfile(std::string_view current,
                                                    const OriginalFile& original,
                                                    const OurSettings& ours) {
    return removeByShape(current, original, {claudeDesktopProfileShape(), ours});
}

Result<DisconnectedFile> removeClaudeDesktopLibraryMeta(std::string_view current,
                                                        const OriginalFile& original,
                                                        const OurSettings& ours) {
    return removeByShape(current, original, {claudeDesktopLibraryMetaShape(), ours});
}

}  // namespace tovi
