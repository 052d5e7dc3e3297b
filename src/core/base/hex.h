#pragma once
// Hexadecimal forms of digests.
#include <string>
#include <string_view>

namespace tovi {

// Lower-case hexadecimal digits of the bytes.
std::string hexLower(std::string_view bytes);
// True when expected, trimmed, is 64 hexadecimal digits (any letter case) naming the
// same SHA-256 digest as the lower-case actualHex.
bool matchesSha256Hex(std::string_view expected, std::string_view actualHex);

}  // namespace tovi
