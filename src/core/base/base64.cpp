/*
 * Decodes and encodes standard padded Base64, four characters to three bytes at a time. The
 * decoder accepts only the canonical spelling: a length that is a multiple of four, '=' only as
 * the last one or two characters, and zero unused bits in the final group. Any other text gives
 * nothing.
 */
#include "core/base/base64.h"

#include <cstdint>

namespace tovi {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives a character's 6-bit value, or -1 for anything outside the alphabet, '=' and white space
// included.
int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    // Empty text passes and decodes to empty bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::size_t padding = 0;
        // Padding is recognised only in the last group, and '=' anywhere else fails in valueOf;
        // "QQ==" has padding 2, "QUI=" padding 1.
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int v = 0;
            if (k >= 4 - padding) {
                if (c != '=') return std::nullopt;
            } else {
                v = valueOf(c);
                if (v < 0) return std::nullopt;
            }
            // Padded positions add zero bits, so group always ends up holding 24 bits.
            group = (group << 6) | static_cast<std::uint32_t>(v);
        }
        // The bits no byte takes must be zero: "QQ==" is the only spelling of "A".
        if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0))
            return std::nullopt;
        // For "QQ==" the group is 0x410000, which yields the single byte 0x41.
        out += static_cast<char>((group >> 16) & 0xFF);
        if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(group & 0xFF);
    }
    return out;
}

std::string encodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // n counts this group's real bytes, 1 to 3; the missing ones read as zero.
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

}  // namespace tovi
