#pragma once
// The OpenClaw config.yml and Hermes config.yaml texts: top-level entries the
// writer owns are removed with everything under them (no YAML parsing), the rest of
// the user's text is kept, and the writer's block is appended.
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace tovi {

// The user's text that goes in front of the writer's block: the text after
// removing every top-level entry whose key (quotes removed) is in names, with all
// the lines that belong to it (indented lines, its block sequence at column 0, the
// lines of a quoted scalar or flow collection that go on at column 0, comments up
// to the next key). Trimmed at both ends and followed by one empty line, or empty.
// A block scalar at the very end keeps the white space at the end of its lines, and
// one that keeps its trailing line breaks ("|+") also its blank lines, followed by
// a line feed alone, so that its value stays. A text that ends inside a block
// scalar without a final line feed gets one: when the last line is the value's
// last content (which then has no final line break), the scalar's chomping
// indicator becomes strip ("|" and "|+" become "|-", "|2" "|2-"), which reads the
// same; a last line of spaces within the indentation is dropped (the value's line
// breaks end above it).
// Kept as it is, with the reason in a fileKept error, when the writer's entries
// cannot be added to the document line by line: its root is not a block mapping at
// column 0, it holds several documents or a document end marker, a removed entry
// defines an anchor that a kept line uses, or a top-level key is written in a form
// that is not compared (an explicit "? " key, a key with an anchor or tag).
Result<std::string> keptYAMLText(std::string_view text, const std::vector<std::string>& names);

// Which lines of a YAML text the line filter keeps: by default everything but the
// entries in names, as keptYAMLText does.
struct YAMLFilter {
    const std::vector<std::string>& names;
    // Keep only the entries in names (and nothing before the first key); a kept
    // line may then use an anchor of a dropped entry.
    bool onlyNames = false;
    // Drop every marker comment line at column 0, with the empty line after it.
    bool dropMarkers = false;
};

// The kept lines, trimmed and with their end made safe as keptYAMLText describes.
struct KeptYAML {
    std::string body;  // empty when nothing is kept
    // It ends in a block scalar that keeps its trailing line breaks, so text after
    // it follows a single line feed rather than an empty line.
    bool keepsLineBreaks = false;

    // The body followed by what separates it from text after it, or empty.
    std::string withSeparator() const;
    bool operator==(const KeptYAML&) const = default;
};

// The filter itself, kept as it is (fileKept) in the cases keptYAMLText lists.
Result<KeptYAML> filteredYAML(std::string_view text, const YAMLFilter& filter);

// The top-level entries each writer owns: removed on connect before its block is
// written, and on disconnect with it.
const std::vector<std::string>& openClawYAMLNames();
const std::vector<std::string>& hermesNames();

Result<std::string> composeOpenClawYAML(std::string_view oldText, std::string_view gatewayRoot,
                                        std::string_view key);
Result<std::string> composeHermesConfig(std::string_view oldText, std::string_view gatewayRoot,
                                        std::string_view key);

}  // namespace tovi
