#pragma once
// Base64 (RFC 4648, the standard alphabet) for the signed update information.
#include <optional>
#include <string>
#include <string_view>

namespace tovi {

// The bytes of text in its one canonical form: padded to a multiple of four with
// "=", no line breaks or spaces, and unused bits of the last group zero. Anything
// else is refused, so that one byte sequence has exactly one accepted spelling.
std::optional<std::string> decodeBase64(std::string_view text);

std::string encodeBase64(std::string_view bytes);

}  // namespace tovi
