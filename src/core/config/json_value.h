#pragma once
// A JSON value as the configuration writers hold it: objects keep their members
// sorted by key in byte order, and numbers keep the text that states their value,
// so a user's file is written back without rounding its integers.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/error.h"

namespace tovi {

class JsonValue;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;
using JsonArray = std::vector<JsonValue>;

// A number as its canonical JSON text: integers exactly as read, fractions in
// their shortest round-trip form.
struct JsonNumber {
    std::string text;
    bool operator==(const JsonNumber&) const = default;
};

class JsonValue {
public:
    enum class Kind { null, boolean, number, text, array, object };

    JsonValue() = default;  // null
    JsonValue(std::nullptr_t) {}  // NOLINT: implicit by design
    template <class T>
        requires std::same_as<T, bool>
    JsonValue(T b) : v_(b) {}  // NOLINT
    template <class T>
        requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>)
    JsonValue(T n) : v_(JsonNumber{std::to_string(n)}) {}  // NOLINT
    JsonValue(double d);  // NOLINT; a value that is not finite becomes null
    JsonValue(const char* s) : v_(std::string(s)) {}  // NOLINT
    JsonValue(std::string s) : v_(std::move(s)) {}  // NOLINT
    JsonValue(std::string_view s) : v_(std::string(s)) {}  // NOLINT
    JsonValue(JsonNumber n) : v_(std::move(n)) {}  // NOLINT
    JsonValue(JsonArray a) : v_(std::move(a)) {}  // NOLINT
    JsonValue(JsonObject o) : v_(std::move(o)) {}  // NOLINT

    // JsonValue::object({{"env", JsonValue::object({{"A", "x"}})}}); a repeated key keeps its last value.
    static JsonValue object(std::initializer_list<std::pair<std::string_view, JsonValue>> members = {});
    static JsonValue array(std::initializer_list<JsonValue> elements = {});

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::null; }
    bool isObject() const { return kind() == Kind::object; }
    bool isArray() const { return kind() == Kind::array; }
    bool isText() const { return kind() == Kind::text; }

    // The accessors expect the matching kind.
    bool asBool() const { return std::get<bool>(v_); }
    const std::string& numberText() const { return std::get<JsonNumber>(v_).text; }
    const std::string& asText() const { return std::get<std::string>(v_); }
    const JsonArray& asArray() const { return std::get<JsonArray>(v_); }
    JsonArray& asArray() { return std::get<JsonArray>(v_); }
    const JsonObject& asObject() const { return std::get<JsonObject>(v_); }
    JsonObject& asObject() { return std::get<JsonObject>(v_); }

    // The member under key, or null when this is not an object or has no such member.
    const JsonValue* find(std::string_view key) const;

    bool operator==(const JsonValue& other) const { return v_ == other.v_; }

private:
    std::variant<std::nullptr_t, bool, JsonNumber, std::string, JsonArray, JsonObject> v_;
};

// Nesting deeper than this is refused when reading, so that writing, merging and
// freeing a value never run out of stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Reads the text of a JSON object file. Empty or white-space text and the literal
// null give an empty object; a later duplicate key wins. Refused: text that is not
// well-formed JSON (comments, trailing commas and a leading byte-order mark
// included), a top level that is not an object, and nesting deeper than kMaxJsonDepth.
// Bytes that are not valid UTF-8 inside strings become U+FFFD.
Result<JsonValue> parseJsonObjectText(std::string_view text);

// The indented form: two spaces per level, members in ascending byte order of
// their keys, one array element per line, HTML-safe escapes; no trailing line feed.
std::string serializeJson(const JsonValue& value);

// The shortest text that reads back to d: plain when 1e-6 <= |d| < 1e21 (or d is
// zero), otherwise the exponent form without leading exponent zeros (1e+21, 1e-7).
std::string shortestNumberText(double d);

}  // namespace tovi
