#pragma once
// What each line of a TOML text starts: enough of the syntax for the line filters
// to know headers and keys from the inside of strings and arrays, without parsing
// values or rendering anything anew.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

enum class TomlLineKind {
    blank,
    comment,
    table,         // [a.b]
    arrayOfTables, // [[a.b]]
    key,           // a.b = value (the value may run over further lines)
    continuation,  // a line inside a multi-line string, array or inline table
    other,         // none of these: a line no TOML reader accepts
};

struct TomlLine {
    TomlLineKind kind = TomlLineKind::other;
    // The parsed name of a header or key: quotes removed, escapes decoded, one
    // entry per dotted part ([ "a" . 'b.c' ] is {"a", "b.c"}).
    std::vector<std::string> name;
    // A key line whose value is an inline table ({...}).
    bool inlineTable = false;
    // A key line: the index of its value's last line (its own index for a value on
    // one line, or for one that never closes).
    std::size_t lastLine = 0;
    // A key line whose string, array or inline table never closes: the file is broken.
    bool unclosed = false;
    // A continuation line: the index of the key line whose value it continues.
    std::size_t keyLine = 0;
};

// Classifies every line. A value that never closes (the file is broken) is taken
// to end on its own line, so that it does not swallow the rest of the file.
std::vector<TomlLine> scanTomlLines(const std::vector<std::string_view>& lines);

// The names of the members of the inline table that is the value of the key line
// keyLine ({ a = 1, b.c = 2 } gives {"a"}, {"b", "c"}); nothing when the line holds
// no inline table or the table is malformed.
std::optional<std::vector<std::vector<std::string>>> inlineTableKeys(
    const std::vector<std::string_view>& lines, std::size_t keyLine);

// Whether a parsed name begins with prefix (or is prefix itself).
bool nameStartsWith(const std::vector<std::string>& name, const std::vector<std::string>& prefix);

// The full name of a key in a table: the table's parts, then the key's.
std::vector<std::string> joinedName(const std::vector<std::string>& table,
                                    const std::vector<std::string>& key);

// The value of a key line when it is one string written on that line (basic or
// literal, not multi-line), decoded; nothing for any other value.
std::optional<std::string> tomlStringValue(std::string_view line);

// The text of a key line's value when it ends on that line, without the white space
// around it and without a comment after it ("x = 272000 # y" gives "272000"); nothing
// for a line that is no key line or a value that runs over more lines.
std::optional<std::string_view> tomlValueText(std::string_view line);

}  // namespace tovi
