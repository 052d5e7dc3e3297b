#include "core/config/json_value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/base/text.h"

namespace tovi {

JsonValue::JsonValue(double d) {
    if (std::isfinite(d)) v_ = JsonNumber{shortestNumberText(d)};
}

JsonValue JsonValue::object(std::initializer_list<std::pair<std::string_view, JsonValue>> members) {
    JsonObject o;
    for (const auto& [key, value] : members) o.insert_or_assign(std::string(key), value);
    return o;
}

JsonValue JsonValue::array(std::initializer_list<JsonValue> elements) {
    return JsonArray(elements);
}

const JsonValue* JsonValue::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    const auto& o = asObject();
    auto it = o.find(key);
    return it == o.end() ? nullptr : &it->second;
}

std::string shortestNumberText(double d) {
    // The fewest significant digits that read back as d, in scientific form (which
    // also gives the decimal exponent). Through the C library's correctly rounded
    // printf and strtod: std::to_chars of a double would add 170 KB of tables to the Client.
    char buffer[64];
    for (int precision = 0; precision <= 16; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, d);
        if (std::strtod(buffer, nullptr) == d) break;
    }
    std::string_view sci(buffer);
    std::string out;
    if (!sci.empty() && sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;  // whatever the locale's decimal point
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const double magnitude = std::fabs(d);
    // "-0" reads back as the integer 0 in most readers (this one too): the fraction
    // keeps the sign.
    if (magnitude == 0 && std::signbit(d)) return "-0.0";

    if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
        out += digits[0];
        if (digits.size() > 1) out += '.' + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
        return out;
    }
    const int n = static_cast<int>(digits.size());
    if (exponent >= n - 1) {
        out += digits + std::string(static_cast<size_t>(exponent - (n - 1)), '0');
    } else if (exponent >= 0) {
        out += digits.substr(0, static_cast<size_t>(exponent + 1)) + '.' +
               digits.substr(static_cast<size_t>(exponent + 1));
    } else {
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

namespace {

// The canonical text of a number that the reader met as a float: an integer too
// large for 64 bits stays as written; a fraction or exponent form becomes its
// shortest round-trip text; a value no double can hold (it would underflow to
// zero) also stays as written rather than change.
std::string numberTextFromToken(const std::string& token) {
    bool integer = true;
    std::string normal = token;
    for (char& c : normal) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '+') continue;
        integer = false;
        // The reader writes the locale's decimal point into its token.
        if (c != 'e' && c != 'E') c = '.';
    }
    if (integer) return token;
    // strtod rather than std::from_chars, for size as above; the programs keep the "C"
    // locale, whose decimal point is the one written into normal.
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(normal.c_str(), &end);
    if (end != normal.c_str() + normal.size()) return normal;
    if (errno == ERANGE && (d == 0 || std::isinf(d))) return normal;
    return shortestNumberText(d);
}

class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonValue root;

    bool null() override { return put(JsonValue()); }
    bool boolean(bool b) override { return put(JsonValue(b)); }
    bool number_integer(number_integer_t n) override { return put(JsonValue(n)); }
    bool number_unsigned(number_unsigned_t n) override { return put(JsonValue(n)); }
    bool number_float(number_float_t, const string_t& token) override {
        return put(JsonNumber{numberTextFromToken(token)});
    }
    bool string(string_t& s) override { return put(JsonValue(std::move(s))); }
    bool binary(binary_t&) override { return false; }
    bool key(string_t& k) override {
        keys_.back() = std::move(k);
        return true;
    }
    bool start_object(std::size_t) override { return open(JsonObject()); }
    bool start_array(std::size_t) override { return open(JsonArray()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    std::vector<JsonValue*> open_;
    std::vector<std::string> keys_;  // the pending key of each open container

    // Places v in the innermost open container (the later of two equal keys wins).
    JsonValue* place(JsonValue&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        JsonValue& parent = *open_.back();
        if (parent.isArray()) {
            parent.asArray().push_back(std::move(v));
            return &parent.asArray().back();
        }
        return &parent.asObject().insert_or_assign(std::move(keys_.back()), std::move(v)).first->second;
    }
    bool put(JsonValue&& v) {
        place(std::move(v));
        return true;
    }
    bool open(JsonValue&& container) {
        if (open_.size() >= kMaxJsonDepth) return false;
        open_.push_back(place(std::move(container)));
        keys_.emplace_back();
        return true;
    }
    bool close() {
        open_.pop_back();
        keys_.pop_back();
        return true;
    }
};

// Replaces each byte that does not start a valid UTF-8 character by U+FFFD, as a
// lenient reader does; outside strings such bytes are syntax errors either way.
std::string replaceInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        char32_t cp;
        if (decodeUtf8(text, i, cp)) {
            out.append(text.substr(start, i - start));
        } else {
            out += "\xEF\xBF\xBD";
            i = start + 1;
        }
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        if (!decodeUtf8(text, i, cp)) return false;
    }
    return true;
}

// JSON's own white space; the reader skips no other.
bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a \uXXXX escape at text[i], or -1.
long escapedUnit(std::string_view text, size_t i) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    long unit = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        const int d = hexValue(text[k]);
        if (d < 0) return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

// The grammar allows a \u escape of a lone surrogate, which the reader refuses;
// such an escape is read as U+FFFD, as invalid bytes are. Escapes outside strings
// are syntax errors either way.
std::string replaceLoneSurrogateEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (!inString || c != '\\') {
            if (c == '"') inString = !inString;
            out += c;
            ++i;
            continue;
        }
        const long unit = escapedUnit(text, i);
        if (unit < 0xD800 || unit > 0xDFFF) {
            out.append(text.substr(i, 2));  // any other escape, \\ and \" included
            i += 2;
            continue;
        }
        const long next = escapedUnit(text, i + 6);
        if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            out.append(text.substr(i, 12));
            i += 12;
        } else {
            out += "\\ufffd";
            i += 6;
        }
    }
    return out;
}

Error unreadable() { return Error{"не удалось прочитать JSON"}; }

}  // namespace

Result<JsonValue> parseJsonObjectText(std::string_view text) {
    if (trimSpaceView(text).empty()) return JsonValue(JsonObject());
    // The reader ends its input at a NUL byte and would drop what follows; no JSON
    // text holds one (a NUL in a string must be escaped).
    if (text.find('\0') != std::string_view::npos) return unreadable();
    // Around the value JSON allows only its own four white space characters.
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isJsonSpace(text[first])) ++first;
    while (last > first && isJsonSpace(text[last - 1])) --last;
    std::string body(text.substr(first, last - first));
    // The reader would skip a byte-order mark silently; the file format has none.
    if (body.rfind("\xEF\xBB\xBF", 0) == 0) return unreadable();
    if (!isValidUtf8(body)) body = replaceInvalidUtf8(body);
    if (body.find("\\u") != std::string::npos) body = replaceLoneSurrogateEscapes(body);

    Builder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(body, &builder, nlohmann::json::input_format_t::json,
                                       /*strict=*/true, /*ignore_comments=*/false);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) return unreadable();
    if (builder.root.isNull()) return JsonValue(JsonObject());
    if (!builder.root.isObject()) return unreadable();
    return std::move(builder.root);
}

namespace {

void writeString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const size_t start = i;
            char32_t cp;
            if (!decodeUtf8(s, i, cp)) {
                out += "\\ufffd";
                i = start + 1;
            } else if (cp == 0x2028 || cp == 0x2029) {
                out += cp == 0x2028 ? "\\u2028" : "\\u2029";
            } else {
                out.append(s.substr(start, i - start));
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == '<' || c == '>' || c == '&') {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void writeValue(std::string& out, const JsonValue& v, size_t depth) {
    const auto newline = [&](size_t level) {
        out += '\n';
        out.append(2 * level, ' ');
    };
    switch (v.kind()) {
        case JsonValue::Kind::null: out += "null"; break;
        case JsonValue::Kind::boolean: out += v.asBool() ? "true" : "false"; break;
        case JsonValue::Kind::number: out += v.numberText(); break;
        case JsonValue::Kind::text: writeString(out, v.asText()); break;
        case JsonValue::Kind::array: {
            const auto& a = v.asArray();
            if (a.empty()) {
                out += "[]";
                break;
            }
            out += '[';
            for (size_t k = 0; k < a.size(); ++k) {
                if (k) out += ',';
                newline(depth + 1);
                writeValue(out, a[k], depth + 1);
            }
            newline(depth);
            out += ']';
            break;
        }
        case JsonValue::Kind::object: {
            const auto& o = v.asObject();
            if (o.empty()) {
                out += "{}";
                break;
            }
            out += '{';
            bool first = true;
            for (const auto& [key, member] : o) {
                if (!first) out += ',';
                first = false;
                newline(depth + 1);
                writeString(out, key);
                out += ": ";
                writeValue(out, member, depth + 1);
            }
            newline(depth);
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string serializeJson(const JsonValue& value) {
    std::string out;
    writeValue(out, value, 0);
    return out;
}

}  // namespace tovi
