/*
 * Turns the user's configuration text into lines a writer can filter, rejoins the lines it keeps,
 * and renders values as escaped double-quoted strings. ConfigLines owns one normalized copy of the
 * text, and its lines are views into that copy. keptBody joins the kept lines, and keptBodyBlock
 * spaces the result before the writer's own block.
 */
#include "core/config/config_text.h"

#include "core/base/text.h"
#include "core/base/unicode_printable.h"

namespace tovi {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Writes a backslash, the prefix, then the low digits*4 bits of value as lowercase hex, most
// significant nibble first; value 0x1B with 2 digits gives \x1b.
void appendHex(std::string& out, char prefix, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += '\\';
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

ConfigLines::ConfigLines(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    normalized_.reserve(text.size());
    // Copies each stretch up to a "\r\n" without its "\r", then resumes at the "\n" so it starts
    // the next stretch: "a\r\nb" becomes "a\nb". When no pair is left, substr clamps the oversized
    // length to the rest.
    for (size_t from = 0;;) {
        const size_t pair = text.find("\r\n", from);
        normalized_.append(text.substr(from, pair - from));
        if (pair == std::string_view::npos) break;
        from = pair + 1;  // keep the line feed
    }
    // Views are taken only once normalized_ is final; they point into it, which is why copying is
    // deleted.
    std::string_view rest = normalized_;
    for (;;) {
        const size_t lf = rest.find('\n');
        // A trailing "\n" yields a last empty line: "a\n" gives "a" and "".
        lines_.push_back(rest.substr(0, lf));
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }
}

std::string keptBody(const std::vector<std::string_view>& keptLines) {
    std::string joined;
    size_t size = 0;
    for (auto line : keptLines) size += line.size() + 1;
    joined.reserve(size);
    for (size_t i = 0; i < keptLines.size(); ++i) {
        if (i) joined += '\n';
        joined += keptLines[i];
    }
    // The tail is erased first: erasing the front first would shift the bytes and make the tail
    // offset wrong.
    const std::string_view trimmed = trimSpaceView(joined);
    joined.erase(static_cast<size_t>(trimmed.data() + trimmed.size() - joined.data()));
    joined.erase(0, static_cast<size_t>(trimmed.data() - joined.data()));
    return joined;
}

std::string keptBodyBlock(const std::string& body) {
    if (body.empty()) return {};
    // One line feed ends the last kept line, the second leaves the empty line.
    return body + "\n\n";
}

std::string quotedString(std::string_view s) {
    std::string out = "\"";
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        char32_t c;
        // On success decodeUtf8 moves i past the character; an undecodable byte is escaped alone
        // and the scan resumes at the next byte.
        if (!decodeUtf8(s, i, c)) {
            appendHex(out, 'x', static_cast<unsigned char>(s[start]), 2);
            i = start + 1;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == ' ' || isUnicodePrintable(c)) {
            // Printable characters keep their original bytes, so multi-byte UTF-8 passes
            // unchanged.
            out.append(s.substr(start, i - start));
        } else {
            switch (c) {
                case '\a': out += "\\a"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\v': out += "\\v"; break;
                default:
                    if (c < 0x20 || c == 0x7F) appendHex(out, 'x', c, 2);
                    else if (c < 0x10000) appendHex(out, 'u', c, 4);
                    else appendHex(out, 'U', c, 8);
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace tovi
