#pragma once
// What the Client makes of a finished command: its exit status as text, the line
// shown when it failed, and output bytes turned into valid UTF-8 chunk by chunk.
#include <cstdint>
#include <string>
#include <string_view>

namespace tovi {

// Longest output line shown to the user, in bytes of UTF-8.
inline constexpr size_t kShownLineBytes = 300;

// "exit status " and the code: decimal below 65,536, else "0x" and lower-case hex.
std::string exitStatusText(std::uint32_t code);

// The last non-blank line of the output, trimmed. A line longer than 300 bytes is
// cut at the last whole character that ends within those bytes, then "…" follows.
std::string lastCommandLine(std::string_view output);

// Turns a byte stream that arrives in pieces into valid UTF-8: a character split
// between two pieces is held back until its rest arrives; a byte that can never
// start or finish a character becomes U+FFFD.
class Utf8ChunkDecoder {
public:
    // The valid text of everything fed so far that is not already returned.
    std::string feed(std::string_view chunk);
    // End of stream: an unfinished character becomes U+FFFD.
    std::string finish();

private:
    std::string pending_;
};

}  // namespace tovi
