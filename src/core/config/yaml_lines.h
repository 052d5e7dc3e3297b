#pragma once
// What each line of a YAML text starts: enough of the syntax for the line filters
// to find the top-level keys, and to tell them from lines that continue a quoted
// scalar, a flow collection or a block scalar, without parsing values.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

enum class YamlLineKind {
    blank,
    comment,
    directive,      // %YAML, %TAG
    documentStart,  // ---
    documentEnd,    // ...
    key,            // a key of the top-level mapping, at column 0
    sequenceEntry,  // "- " at column 0: an entry of a key's block sequence, or a root sequence
    nested,         // an indented line: inside the value of the key above it
    continuation,   // inside a quoted scalar, flow collection or block scalar begun above
    complexKey,     // a key at column 0 that is not a plain name: an explicit "? " key
                    // (and the ": " line of its value), a key with an anchor or tag, a
                    // key that is a collection or an alias
    other,          // anything else at column 0: a root scalar or flow collection
};

enum class YamlChomping { none, strip, clip, keep };

struct YamlLine {
    YamlLineKind kind = YamlLineKind::other;
    // A key line: the key's name, quotes removed and escapes decoded. A nested line
    // that starts with a plain or quoted key (no anchor or tag): that key's name.
    std::string name;
    // The nested line starts with such a key, at column `indent` (spaces only before it).
    bool nestedKey = false;
    std::size_t indent = 0;
    // After the line's first key: nothing but a comment (its value starts below, or
    // is empty)...
    bool valueBelow = false;
    // ...or a scalar that closes on this line as far as it shows (plain, or quoted and
    // closed), decoded in `value`. A plain one may go on below: the next lines tell.
    bool scalarValue = false;
    std::string value;
    // A document start followed by content on the same line ("--- {a: 1}").
    bool contentAfterMarker = false;
    // The line is the header or content of a block scalar ("|", ">"), and how that
    // scalar treats the line breaks at its end: strip ("|-") drops them all, clip
    // ("|") keeps one, keep ("|+") keeps them all, so blank lines after it belong to
    // its value. A text that ends on such a line without a line feed gives a value
    // without a final line break under clip and keep.
    YamlChomping blockScalar = YamlChomping::none;
    // On every line of a block scalar: the index of its header line. On the header
    // line: the column of its "|" or ">", and the column its content starts at when
    // an indentation indicator sets it ("|2"), else -1 (the first content line does).
    std::size_t blockHeader = 0;
    std::size_t blockIndicator = 0;
    long blockIndent = -1;
    // Anchors (&name) defined and aliases (*name) used on this line.
    std::vector<std::string> anchors;
    std::vector<std::string> aliases;
};

// Classifies every line.
std::vector<YamlLine> scanYamlLines(const std::vector<std::string_view>& lines);

}  // namespace tovi
