/*
 * Formats what a finished command leaves behind: its exit code as text, and its last non-blank
 * output line cut to the shown length. Utf8ChunkDecoder turns raw output into valid UTF-8, using
 * pending_ to carry an unfinished character from one feed call to the next; finish ends the
 * stream.
 */
#include "core/programs/command_output.h"

#include <cstdio>

#include "core/base/text.h"

namespace tovi {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";
constexpr char kEllipsis[] = "\xE2\x80\xA6";

// Length a sequence starting with this byte claims, or 0 for a byte that cannot lead.
size_t claimedLength(unsigned char b) {
    // Continuation bytes, C0, C1 and F5 to FF claim 0, so feed always replaces them.
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// True when s (shorter than its claimed length) can still become a valid character.
bool validPrefix(std::string_view s) {
    // Only the second byte narrows the range; later bytes just need to be continuation bytes.
    const auto b0 = static_cast<unsigned char>(s[0]);
    for (size_t k = 1; k < s.size(); ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if ((b & 0xC0) != 0x80) return false;
        if (k == 1) {
            if (b0 == 0xE0 && b < 0xA0) return false;  // overlong
            if (b0 == 0xED && b > 0x9F) return false;  // surrogate
            if (b0 == 0xF0 && b < 0x90) return false;  // overlong
            if (b0 == 0xF4 && b > 0x8F) return false;  // beyond U+10FFFF
        }
    }
    return true;
}

}  // namespace

std::string exitStatusText(std::uint32_t code) {
    // A code of 1 gives "exit status 1"; 65536 gives "exit status 0x10000".
    if (code < 65536) return "exit status " + std::to_string(code);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(code));
    return std::string("exit status ") + hex;
}

std::string lastCommandLine(std::string_view output) {
    const std::string whole = trimSpace(output);
    std::string_view rest(whole);
    // Lines are scanned from the end, and a blank line moves the scan to the line before it.
    while (!rest.empty()) {
        const size_t cut = rest.rfind('\n');
        const std::string_view piece =
            cut == std::string_view::npos ? rest : rest.substr(cut + 1);
        std::string line = trimSpace(piece);
        if (!line.empty()) {
            if (line.size() <= kShownLineBytes) return line;
            // Step back over continuation bytes so no character is split.
            size_t end = kShownLineBytes;
            while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
            // When byte 300 is a continuation byte, end steps back onto that character's lead
            // byte, so the character crossing the limit is dropped. For example, a three-byte
            // character at bytes 299 to 301 leaves 299 bytes.
            line.resize(end);
            return line + kEllipsis;
        }
        if (cut == std::string_view::npos) break;
        rest = rest.substr(0, cut);
    }
    return {};
}

std::string Utf8ChunkDecoder::feed(std::string_view chunk) {
    pending_.append(chunk);
    std::string out;
    out.reserve(pending_.size());
    size_t i = 0;
    while (i < pending_.size()) {
        size_t next = i;
        char32_t cp;
        if (decodeUtf8(pending_, next, cp)) {
            out.append(pending_, i, next - i);
            i = next;
            continue;
        }
        // Here decodeUtf8 has rejected the bytes at i. Unless they are held back below, one byte
        // becomes U+FFFD and the scan moves on a single byte.
        const size_t want = claimedLength(static_cast<unsigned char>(pending_[i]));
        const size_t have = pending_.size() - i;
        // Bytes near the end that could still finish a character stop the scan and stay in
        // pending_: E2 82 at the end of one chunk waits for AC in the next.
        if (want > have && validPrefix(std::string_view(pending_).substr(i))) break;
        out += kReplacement;
        ++i;
    }
    pending_.erase(0, i);
    return out;
}

std::string Utf8ChunkDecoder::finish() {
    std::string out = feed({});
    // Whatever feed left behind is one unfinished character, so it becomes a single U+FFFD.
    // Clearing lets the decoder start a new stream.
    if (!pending_.empty()) out += kReplacement;
    pending_.clear();
    return out;
}

}  // namespace tovi
