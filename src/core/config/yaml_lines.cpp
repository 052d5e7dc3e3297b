#include "core/config/yaml_lines.h"

#include <algorithm>

#include "core/base/text.h"

namespace tovi {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isFlowIndicator(char c) { return c == ',' || c == '[' || c == ']' || c == '{' || c == '}'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The line-by-line reading. Only what decides where a line belongs is tracked:
// whether an earlier line left a quoted scalar, a flow collection, a block scalar
// or a plain scalar open, and the column of the key or entry that owns it.
class Scanner {
public:
    explicit Scanner(const std::vector<std::string_view>& lines)
        : lines_(lines), out_(lines.size()) {}

    std::vector<YamlLine> run() {
        for (index_ = 0; index_ < lines_.size(); ++index_) scanLine();
        return std::move(out_);
    }

private:
    enum class Mode { block, doubleQuoted, singleQuoted, blockScalar, plainScalar };

    const std::vector<std::string_view>& lines_;
    std::vector<YamlLine> out_;
    std::size_t index_ = 0;
    std::string_view line_;
    std::size_t pos_ = 0;

    Mode mode_ = Mode::block;
    int flowDepth_ = 0;
    // Lines indented deeper than this column continue an open block or plain scalar.
    long scalarParent_ = -1;
    YamlChomping chomping_ = YamlChomping::none;
    std::size_t header_ = 0;  // the header line of the open block scalar
    // The column of the innermost key or sequence entry met on this line, and the
    // last one met on an earlier line (the owner of a value that starts a line).
    long owner_ = -1;
    long lastOwner_ = -1;

    YamlLine& current() { return out_[index_]; }
    bool atEnd() const { return pos_ >= line_.size(); }
    char at(std::size_t k = 0) const { return pos_ + k < line_.size() ? line_[pos_ + k] : '\0'; }
    bool blankOrEndAt(std::size_t k) const { return pos_ + k >= line_.size() || isBlank(line_[pos_ + k]); }
    void skipBlanks() {
        while (!atEnd() && isBlank(at())) ++pos_;
    }
    bool commentHere() const { return at() == '#' && (pos_ == 0 || isBlank(line_[pos_ - 1])); }

    void scanLine() {
        line_ = lines_[index_];
        pos_ = 0;
        if (owner_ >= 0) lastOwner_ = owner_;
        owner_ = -1;
        std::size_t spaces = 0;
        while (spaces < line_.size() && line_[spaces] == ' ') ++spaces;
        std::size_t indent = spaces;
        while (indent < line_.size() && isBlank(line_[indent])) ++indent;
        const bool blankLine = indent == line_.size();
        YamlLine& out = current();

        if (mode_ == Mode::blockScalar) {
            if (blankLine || static_cast<long>(spaces) > scalarParent_) {
                out.kind = YamlLineKind::continuation;
                out.blockScalar = chomping_;
                out.blockHeader = header_;
                return;
            }
            mode_ = Mode::block;
        }
        if (mode_ == Mode::plainScalar) {
            if (blankLine) {  // a folded line break; the scalar may go on below
                out.kind = YamlLineKind::blank;
                return;
            }
            if (static_cast<long>(indent) > scalarParent_ && line_[indent] != '#') {
                out.kind = YamlLineKind::continuation;
                pos_ = indent;
                scanPlain(false);
                if (commentHere()) mode_ = Mode::block;
                return;
            }
            mode_ = Mode::block;
        }
        if (mode_ == Mode::doubleQuoted || mode_ == Mode::singleQuoted) {
            out.kind = YamlLineKind::continuation;
            if (!scanQuoted(nullptr)) return;
            if (flowDepth_ > 0) {
                scanFlow();
                if (flowDepth_ > 0) return;
            }
            afterContinuedNode();
            return;
        }
        if (flowDepth_ > 0) {
            out.kind = YamlLineKind::continuation;
            scanFlow();
            if (flowDepth_ == 0) afterContinuedNode();
            return;
        }

        if (blankLine) {
            out.kind = YamlLineKind::blank;
            return;
        }
        if (line_[indent] == '#') {
            out.kind = YamlLineKind::comment;
            return;
        }
        if (indent == 0) {
            const std::string_view marker = line_.substr(0, 3);
            if ((marker == "---" || marker == "...") && (line_.size() == 3 || isBlank(line_[3]))) {
                out.kind = marker == "---" ? YamlLineKind::documentStart : YamlLineKind::documentEnd;
                pos_ = 3;
                skipBlanks();
                out.contentAfterMarker = !atEnd() && at() != '#';
                return;
            }
            if (line_[0] == '%') {
                out.kind = YamlLineKind::directive;
                return;
            }
        }
        out.kind = indent == 0 ? YamlLineKind::other : YamlLineKind::nested;
        out.indent = indent;
        pos_ = indent;
        scanBlockNodes(true, indent, spaces == indent);
    }

    // A scalar that starts a line of its own continues on lines indented deeper
    // than the key above it, at least one column deeper than the left edge.
    static long fallbackParent(std::size_t indent) {
        return indent > 0 ? static_cast<long>(indent) - 1 : 0;
    }

    // A quoted scalar or flow collection that began above has just closed: it may
    // have been a key (rare, but then its value follows).
    void afterContinuedNode() {
        skipBlanks();
        if (at() == ':' && blankOrEndAt(1)) {
            ++pos_;
            owner_ = 0;
            scanBlockNodes(false, 0);
        }
    }

    // Reads the nodes of a line in block context from pos_. On a line at column 0
    // the first node decides the line's kind; on a nested one (indented by spaces
    // alone: nestable) whether it starts with a key. What follows the first key
    // tells whether its value is a one-line scalar.
    void scanBlockNodes(bool first, std::size_t indent, bool nestable = false) {
        YamlLine& out = current();
        const bool nested = out.kind == YamlLineKind::nested;
        bool properties = false;
        bool afterFirstKey = false;
        const auto keyFound = [&](std::size_t start, std::string name) {
            if (first && nested) {
                out.nestedKey = nestable && !properties;
                if (out.nestedKey) out.name = std::move(name);
            } else if (first) {
                out.kind = properties ? YamlLineKind::complexKey : YamlLineKind::key;
                if (!properties) out.name = std::move(name);
            }
            afterFirstKey = first && !properties;
            first = false;
            properties = false;
            owner_ = static_cast<long>(start);
            ++pos_;  // the colon
        };
        for (;;) {
            skipBlanks();
            if (atEnd() || at() == '#') {
                out.valueBelow = afterFirstKey && !properties;
                return;
            }
            const bool valueOfFirstKey = afterFirstKey && !properties;
            afterFirstKey = false;
            const std::size_t start = pos_;
            const char c = at();
            if ((c == '-' || c == '?' || c == ':') && blankOrEndAt(1)) {
                if (first && !nested)
                    out.kind = c == '-' ? YamlLineKind::sequenceEntry : YamlLineKind::complexKey;
                first = false;
                if (c != ':') owner_ = static_cast<long>(start);
                ++pos_;
                continue;
            }
            if (c == '&' || c == '!') {
                std::string name = readProperty();
                if (c == '&') out.anchors.push_back(std::move(name));
                properties = true;
                continue;
            }
            if (c == '*') {
                out.aliases.push_back(readProperty());
                skipBlanks();
                if (at() == ':' && blankOrEndAt(1)) {
                    properties = true;  // an alias as a key is never one of ours
                    keyFound(start, {});
                    continue;
                }
                return;
            }
            if (c == '"' || c == '\'') {
                mode_ = c == '"' ? Mode::doubleQuoted : Mode::singleQuoted;
                ++pos_;
                std::string text;
                if (!scanQuoted(&text)) return;
                skipBlanks();
                if (at() == ':' && blankOrEndAt(1)) {
                    keyFound(start, std::move(text));
                    continue;
                }
                if (valueOfFirstKey && (atEnd() || commentHere())) {
                    out.scalarValue = true;
                    out.value = std::move(text);
                }
                return;
            }
            if (c == '[' || c == '{') {
                scanFlow();
                if (flowDepth_ > 0) return;
                skipBlanks();
                if (at() == ':' && blankOrEndAt(1)) {
                    properties = true;  // a collection as a key
                    keyFound(start, {});
                    continue;
                }
                return;
            }
            if (c == '|' || c == '>') {
                chomping_ = YamlChomping::clip;
                long increment = 0;
                out.blockIndicator = pos_;
                for (; !atEnd() && !isBlank(at()); ++pos_) {
                    if (at() == '+') chomping_ = YamlChomping::keep;
                    if (at() == '-') chomping_ = YamlChomping::strip;
                    if (at() >= '1' && at() <= '9') increment = at() - '0';
                }
                out.blockScalar = chomping_;
                out.blockHeader = header_ = index_;
                // Readers indent the content by the indicator from the collection
                // that holds the scalar: the key or entry on this line, or the one
                // whose value starts on this line.
                if (increment > 0)
                    out.blockIndent = std::max(owner_ >= 0 ? owner_ : lastOwner_, 0L) + increment;
                mode_ = Mode::blockScalar;
                scalarParent_ = owner_ >= 0 ? owner_ : fallbackParent(indent);
                return;
            }
            std::string text = scanPlain(true);
            if (at() == ':') {
                keyFound(start, std::string(trimSpaceView(text)));
                continue;
            }
            if (!commentHere()) {
                mode_ = Mode::plainScalar;
                scalarParent_ = owner_ >= 0 ? owner_ : fallbackParent(indent);
            }
            if (valueOfFirstKey) {
                out.scalarValue = true;
                out.value = std::string(trimSpaceView(text));
            }
            return;
        }
    }

    // A plain scalar in block context: up to ": " (a key; pos_ stays on the colon),
    // a comment or the end of the line.
    std::string scanPlain(bool mayBeKey) {
        const std::size_t start = pos_;
        while (!atEnd()) {
            if (mayBeKey && at() == ':' && blankOrEndAt(1)) break;
            if (isBlank(at()) && at(1) == '#') break;
            ++pos_;
        }
        std::string text(line_.substr(start, pos_ - start));
        skipBlanks();
        return text;
    }

    // An anchor, alias or tag from its indicator to the next blank (or, in a flow
    // collection, the next flow indicator).
    std::string readProperty() {
        ++pos_;
        const std::size_t start = pos_;
        while (!atEnd() && !isBlank(at()) && !(flowDepth_ > 0 && isFlowIndicator(at()))) ++pos_;
        return std::string(line_.substr(start, pos_ - start));
    }

    // Goes on with the quoted scalar of mode_ from pos_; true when it closes on this
    // line. text, when given, receives the decoded content.
    bool scanQuoted(std::string* text) {
        const bool doubleQuoted = mode_ == Mode::doubleQuoted;
        while (!atEnd()) {
            const char c = at();
            if (!doubleQuoted && c == '\'') {
                if (at(1) == '\'') {
                    if (text) *text += '\'';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                mode_ = Mode::block;
                return true;
            }
            if (doubleQuoted && c == '"') {
                ++pos_;
                mode_ = Mode::block;
                return true;
            }
            if (doubleQuoted && c == '\\') {
                decodeEscape(text);
                continue;
            }
            if (text) *text += c;
            ++pos_;
        }
        return false;
    }

    void decodeEscape(std::string* text) {
        const char e = at(1);
        pos_ += 2;
        if (!text) return;
        switch (e) {
            case '0': *text += '\0'; return;
            case 'a': *text += '\a'; return;
            case 'b': *text += '\b'; return;
            case 't':
            case '\t': *text += '\t'; return;
            case 'n': *text += '\n'; return;
            case 'v': *text += '\v'; return;
            case 'f': *text += '\f'; return;
            case 'r': *text += '\r'; return;
            case 'e': *text += '\x1b'; return;
            case 'N': appendUtf8(*text, 0x85); return;
            case '_': appendUtf8(*text, 0xA0); return;
            case 'L': appendUtf8(*text, 0x2028); return;
            case 'P': appendUtf8(*text, 0x2029); return;
            case 'x':
            case 'u':
            case 'U': {
                const int digits = e == 'x' ? 2 : e == 'u' ? 4 : 8;
                char32_t cp = 0;
                for (int k = 0; k < digits && hexDigit(at()) >= 0; ++k, ++pos_)
                    cp = cp * 16 + static_cast<char32_t>(hexDigit(at()));
                appendUtf8(*text, cp);
                return;
            }
            default: *text += e;  // \" \\ \/ and a space
        }
    }

    // Goes on inside a flow collection (opening one when pos_ is on a bracket)
    // until it closes or the line ends.
    void scanFlow() {
        bool nodeStart = true;
        while (!atEnd()) {
            const char c = at();
            if (isBlank(c)) {
                ++pos_;
                continue;
            }
            if (commentHere()) {
                pos_ = line_.size();
                return;
            }
            if (c == '[' || c == '{') {
                ++flowDepth_;
                ++pos_;
                nodeStart = true;
                continue;
            }
            if (c == ']' || c == '}') {
                --flowDepth_;
                ++pos_;
                nodeStart = false;
                if (flowDepth_ == 0) return;
                continue;
            }
            if (c == ',' || c == ':' || (c == '?' && blankOrEndAt(1))) {
                ++pos_;
                nodeStart = true;
                continue;
            }
            if (nodeStart && (c == '"' || c == '\'')) {
                mode_ = c == '"' ? Mode::doubleQuoted : Mode::singleQuoted;
                ++pos_;
                if (!scanQuoted(nullptr)) return;
                nodeStart = false;
                continue;
            }
            if (nodeStart && (c == '&' || c == '*' || c == '!')) {
                std::string name = readProperty();
                if (c == '&') current().anchors.push_back(std::move(name));
                if (c == '*') current().aliases.push_back(std::move(name));
                nodeStart = c != '*';
                continue;
            }
            nodeStart = false;
            while (!atEnd() && !isFlowIndicator(at()) &&
                   !(at() == ':' && (blankOrEndAt(1) || isFlowIndicator(at(1)))) &&
                   !(isBlank(at()) && at(1) == '#'))
                ++pos_;
        }
    }
};

}  // namespace

std::vector<YamlLine> scanYamlLines(const std::vector<std::string_view>& lines) {
    return Scanner(lines).run();
}

}  // namespace tovi
