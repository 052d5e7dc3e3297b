/*
 * Turns digest bytes into lower-case hexadecimal and checks a given hexadecimal digest against a
 * computed one.
 */
#include "core/base/hex.h"

#include "core/base/text.h"

namespace tovi {

std::string hexLower(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

bool matchesSha256Hex(std::string_view expected, std::string_view actualHex) {
    // Only expected is trimmed and lowered; actualHex is compared as given, so it must already be
    // lower case, as hexLower produces it.
    const std::string want = asciiLower(trimSpace(expected));
    if (want.size() != 64 || want.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    return want == actualHex;
}

}  // namespace tovi
