/*
 * Decodes and encodes UTF-8 one character at a time, and builds the trimming and case helpers on
 * those two primitives. decodeUtf8 leaves the index where it was on malformed input, and each
 * caller chooses what to do next: trimSpaceView stops trimming there, and unicodeLower copies the
 * bad byte and moves on by one. The ASCII helpers work byte by byte and change only A–Z, so
 * multi-byte UTF-8 characters pass through them untouched.
 */
#include "core/base/text.h"

#include <algorithm>

namespace tovi {

// Precondition: i < s.size(). The lead byte gives the length and its payload bits, and each
// continuation byte must match 10xxxxxx and adds six bits. For C3 A9, len is 2 and cp starts at
// 0x03, then becomes (0x03 << 6) | 0x29 = 0xE9, which is at least min 0x80, so i moves on by 2.
bool decodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return false;
    }
    // A sequence cut short by the end of s fails here, before any continuation byte is read.
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms (C0 80 yields 0, which is below min 0x80), values past the Unicode
    // range, and surrogate halves.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
    return true;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isUnicodeSpace(char32_t c) {
    switch (c) {
        case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::string trimSpace(std::string_view s) { return std::string(trimSpaceView(s)); }

std::string_view trimSpaceView(std::string_view s) {
    size_t begin = 0;
    size_t end = s.size();
    // Leading: decode forward.
    while (begin < end) {
        size_t i = begin;
        char32_t cp;
        if (!decodeUtf8(s, i, cp) || !isUnicodeSpace(cp)) break;
        begin = i;
    }
    // Trailing: step back to each character start.
    while (end > begin) {
        // Steps back over at most three continuation bytes, never below begin. The decode must
        // then end exactly at end, so a stray continuation byte or a cut sequence stops trimming
        // and that text is kept.
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 &&
               end - start < 4)
            --start;
        size_t i = start;
        char32_t cp;
        if (!decodeUtf8(s, i, cp) || i != end || !isUnicodeSpace(cp)) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Both sides are lowered into temporary strings. A suffix longer than s gives false before any
// substring is taken.
bool endsWithIgnoringAsciiCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           asciiLower(s.substr(s.size() - suffix.size())) == asciiLower(suffix);
}

bool startsWithIgnoringAsciiCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && asciiLower(s.substr(0, prefix.size())) == asciiLower(prefix);
}

namespace {

// Mostly arithmetic over ranges: either a whole block shifted by a fixed offset, or pairs where
// one parity is the upper case. For example, 0x100 is even and gives 0x101, while 0x101 stays as
// it is. A code point outside every listed range comes back unchanged.
char32_t lowerChar(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) return 'i';
        if (c == 0x178) return 0xFF;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
        if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c & 1) ? c : c + 1;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c & 1) ? c : c + 1;
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
    if (c >= 0x531 && c <= 0x556) return c + 0x30;
    if (c >= 0x10A0 && c <= 0x10C5) return c + 0x1C60;
    if (c == 0x1E9E) return 0xDF;
    if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF)) return (c & 1) ? c : c + 1;
    if (c >= 0x2160 && c <= 0x216F) return c + 0x10;
    if (c >= 0x24B6 && c <= 0x24CF) return c + 0x1A;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
    return c;
}

}  // namespace

std::string unicodeLower(std::string_view s) {
    std::string out;
    // This is only a size guess. A result can be shorter than s, as when 0x1E9E (three bytes)
    // lowers to 0xDF (two bytes).
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        size_t start = i;
        // An invalid byte is copied alone and decoding resumes at the next byte, so one bad byte
        // does not swallow the valid characters after it.
        if (!decodeUtf8(s, i, cp)) {
            out += s[start];
            i = start + 1;
            continue;
        }
        appendUtf8(out, lowerChar(cp));
    }
    return out;
}

}  // namespace tovi
