#include "core/config/toml_lines.h"

#include <algorithm>
#include <optional>

#include "core/base/text.h"

namespace tovi {

namespace {

bool isBareKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A position in the text that can move on to the next line, as strings, arrays and
// inline tables may.
class Cursor {
public:
    Cursor(const std::vector<std::string_view>& lines, std::size_t line) : lines_(lines), line_(line) {}

    bool atEnd() const { return pos_ >= lines_[line_].size(); }
    char at(std::size_t k = 0) const {
        return pos_ + k < lines_[line_].size() ? lines_[line_][pos_ + k] : '\0';
    }
    void skip(std::size_t n = 1) { pos_ += n; }
    void skipToEnd() { pos_ = lines_[line_].size(); }
    void skipSpaces() {
        while (!atEnd() && (at() == ' ' || at() == '\t')) ++pos_;
    }
    bool nextLine() {
        if (line_ + 1 >= lines_.size()) return false;
        ++line_;
        pos_ = 0;
        return true;
    }
    std::size_t line() const { return line_; }
    std::size_t position() const { return pos_; }

private:
    const std::vector<std::string_view>& lines_;
    std::size_t line_;
    std::size_t pos_ = 0;
};

// A quoted key part on one line, decoded; nothing when it is malformed.
std::optional<std::string> readQuotedKey(Cursor& c) {
    const char quote = c.at();
    c.skip();
    std::string out;
    for (;;) {
        if (c.atEnd()) return std::nullopt;
        const char ch = c.at();
        if (ch == quote) {
            c.skip();
            return out;
        }
        if (ch != '\\' || quote == '\'') {
            out += ch;
            c.skip();
            continue;
        }
        const char e = c.at(1);
        c.skip(2);
        switch (e) {
            case 'b': out += '\b'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'f': out += '\f'; break;
            case 'r': out += '\r'; break;
            case 'e': out += '\x1b'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'x':
            case 'u':
            case 'U': {
                const int digits = e == 'x' ? 2 : e == 'u' ? 4 : 8;
                char32_t cp = 0;
                for (int k = 0; k < digits; ++k) {
                    const int d = hexDigit(c.at());
                    if (d < 0) return std::nullopt;
                    cp = cp * 16 + static_cast<char32_t>(d);
                    c.skip();
                }
                appendUtf8(out, cp);
                break;
            }
            default: return std::nullopt;
        }
    }
}

// A dotted key: parts separated by dots, white space allowed around them.
std::optional<std::vector<std::string>> readKey(Cursor& c) {
    std::vector<std::string> parts;
    for (;;) {
        c.skipSpaces();
        if (c.at() == '"' || c.at() == '\'') {
            auto part = readQuotedKey(c);
            if (!part) return std::nullopt;
            parts.push_back(std::move(*part));
        } else {
            std::string part;
            while (!c.atEnd() && isBareKeyChar(c.at())) {
                part += c.at();
                c.skip();
            }
            if (part.empty()) return std::nullopt;
            parts.push_back(std::move(part));
        }
        c.skipSpaces();
        if (c.at() != '.') return parts;
        c.skip();
    }
}

// Skips a string of any of the four forms; false when it does not close.
bool skipString(Cursor& c) {
    const char quote = c.at();
    const bool basic = quote == '"';
    const bool multi = c.at(1) == quote && c.at(2) == quote;
    c.skip(multi ? 3 : 1);
    for (;;) {
        if (c.atEnd()) {
            if (!multi || !c.nextLine()) return false;
            continue;
        }
        const char ch = c.at();
        if (ch == '\\' && basic) {
            c.skip(2);  // at the end of a line this is the line-ending backslash
        } else if (ch == quote && (!multi || (c.at(1) == quote && c.at(2) == quote))) {
            c.skip(multi ? 3 : 1);
            // Up to two more quotes belong to the content: """a""""" ends after a"".
            for (int extra = 0; multi && extra < 2 && c.at() == quote; ++extra) c.skip();
            return true;
        } else {
            c.skip();
        }
    }
}

// Skips an array or inline table with everything nested in it; false when it does
// not close.
bool skipNested(Cursor& c) {
    int depth = 0;
    for (;;) {
        if (c.atEnd()) {
            if (!c.nextLine()) return false;
            continue;
        }
        const char ch = c.at();
        if (ch == '"' || ch == '\'') {
            if (!skipString(c)) return false;
            continue;
        }
        if (ch == '#') {
            c.skipToEnd();
            continue;
        }
        c.skip();
        if (ch == '[' || ch == '{') ++depth;
        if ((ch == ']' || ch == '}') && --depth == 0) return true;
    }
}

// Skips the value after "=": false when it does not close.
bool skipValue(Cursor& c, bool inInlineTable = false) {
    c.skipSpaces();
    const char start = c.at();
    if (start == '"' || start == '\'') return skipString(c);
    if (start == '[' || start == '{') return skipNested(c);
    // Numbers, booleans and dates hold no quotes or brackets; a local date-time may
    // hold a space, so the value runs to a comment or the end of the line, or to the
    // next member of an inline table.
    while (!c.atEnd() && c.at() != '#' && !(inInlineTable && (c.at() == ',' || c.at() == '}')))
        c.skip();
    return true;
}

// Skips white space, line ends and comments between the members of an inline table.
void skipGaps(Cursor& c) {
    for (;;) {
        c.skipSpaces();
        if (c.at() == '#') c.skipToEnd();
        if (!c.atEnd() || !c.nextLine()) return;
    }
}

TomlLine scanHeader(Cursor& c) {
    TomlLine out;
    const bool array = c.at(1) == '[';
    c.skip(array ? 2 : 1);
    auto name = readKey(c);
    if (!name) return out;
    if (c.at() != ']' || (array && c.at(1) != ']')) return out;
    c.skip(array ? 2 : 1);
    c.skipSpaces();
    if (!c.atEnd() && c.at() != '#') return out;
    out.kind = array ? TomlLineKind::arrayOfTables : TomlLineKind::table;
    out.name = std::move(*name);
    return out;
}

TomlLine scanKey(Cursor& c, std::size_t index) {
    TomlLine out;
    auto name = readKey(c);
    if (!name || c.at() != '=') return out;
    c.skip();
    c.skipSpaces();
    out.kind = TomlLineKind::key;
    out.name = std::move(*name);
    out.inlineTable = c.at() == '{';
    out.unclosed = !skipValue(c);
    out.lastLine = out.unclosed ? index : c.line();
    return out;
}

}  // namespace

std::vector<TomlLine> scanTomlLines(const std::vector<std::string_view>& lines) {
    std::vector<TomlLine> out(lines.size());
    for (std::size_t i = 0; i < lines.size();) {
        Cursor c(lines, i);
        c.skipSpaces();
        TomlLine& line = out[i];
        if (c.atEnd()) {
            line.kind = TomlLineKind::blank;
        } else if (c.at() == '#') {
            line.kind = TomlLineKind::comment;
        } else if (c.at() == '[') {
            line = scanHeader(c);
        } else {
            line = scanKey(c, i);
        }
        if (line.kind != TomlLineKind::key) {
            ++i;
            continue;
        }
        for (std::size_t k = i + 1; k <= line.lastLine; ++k) {
            out[k].kind = TomlLineKind::continuation;
            out[k].keyLine = i;
        }
        i = line.lastLine + 1;
    }
    return out;
}

std::optional<std::vector<std::vector<std::string>>> inlineTableKeys(
    const std::vector<std::string_view>& lines, std::size_t keyLine) {
    Cursor c(lines, keyLine);
    c.skipSpaces();
    if (!readKey(c) || c.at() != '=') return std::nullopt;
    c.skip();
    c.skipSpaces();
    if (c.at() != '{') return std::nullopt;
    c.skip();
    std::vector<std::vector<std::string>> keys;
    for (;;) {
        skipGaps(c);
        if (c.at() == '}') return keys;  // empty, or after a trailing comma
        auto key = readKey(c);
        if (!key || c.at() != '=') return std::nullopt;
        c.skip();
        if (!skipValue(c, true)) return std::nullopt;
        keys.push_back(std::move(*key));
        skipGaps(c);
        if (c.at() == '}') return keys;
        if (c.at() != ',') return std::nullopt;
        c.skip();
    }
}

bool nameStartsWith(const std::vector<std::string>& name, const std::vector<std::string>& prefix) {
    return name.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name.begin());
}

std::vector<std::string> joinedName(const std::vector<std::string>& table,
                                    const std::vector<std::string>& key) {
    std::vector<std::string> full = table;
    full.insert(full.end(), key.begin(), key.end());
    return full;
}

// Past a key line's key and "=" to the first character of its value.
static bool skipToValue(Cursor& c) {
    c.skipSpaces();
    if (!readKey(c) || c.at() != '=') return false;
    c.skip();
    c.skipSpaces();
    return true;
}

std::optional<std::string> tomlStringValue(std::string_view line) {
    const std::vector<std::string_view> one{line};
    Cursor c(one, 0);
    if (!skipToValue(c)) return std::nullopt;
    const char quote = c.at();
    if ((quote != '"' && quote != '\'') || (c.at(1) == quote && c.at(2) == quote)) return std::nullopt;
    auto value = readQuotedKey(c);
    c.skipSpaces();
    if (!value || (!c.atEnd() && c.at() != '#')) return std::nullopt;
    return value;
}

std::optional<std::string_view> tomlValueText(std::string_view line) {
    const std::vector<std::string_view> one{line};
    Cursor c(one, 0);
    if (!skipToValue(c)) return std::nullopt;
    const std::size_t from = c.position();
    if (!skipValue(c) || c.line() != 0) return std::nullopt;
    std::string_view value = line.substr(from, c.position() - from);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    c.skipSpaces();
    if (value.empty() || (!c.atEnd() && c.at() != '#')) return std::nullopt;
    return value;
}

}  // namespace tovi
