#include "core/programs/versions.h"

#include <array>
#include <optional>

#include "core/base/text.h"

namespace tovi {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The rest of line after prefix when the line begins with it in any letter case.
// Compares character by character, so a prefix whose lower case has another byte
// length still cuts the original line at the right place.
std::optional<std::string_view> afterPrefix(std::string_view line, std::string_view prefix) {
    size_t i = 0;
    size_t p = 0;
    while (p < prefix.size()) {
        if (i >= line.size()) return std::nullopt;
        size_t next = i;
        char32_t cp;
        if (!decodeUtf8(line, next, cp)) return std::nullopt;
        size_t pNext = p;
        char32_t want;
        decodeUtf8(prefix, pNext, want);
        if (unicodeLower(line.substr(i, next - i)) != prefix.substr(p, pNext - p))
            return std::nullopt;
        i = next;
        p = pNext;
    }
    return line.substr(i);
}

}  // namespace

std::string findVersionNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        size_t end = i;
        while (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1])) {
            end += 1;
            while (end < text.size() && isDigit(text[end])) ++end;
        }
        if (end > i) return std::string(text.substr(start, end - start));
        // A later start inside the same digit run meets the same character after it.
    }
    return {};
}

std::string firstVersion(std::string_view text) {
    static constexpr std::array<std::string_view, 2> kPrefixes = {"version:", "версия:"};
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = trimSpace(text.substr(start, end - start));
        for (std::string_view prefix : kPrefixes) {
            if (auto rest = afterPrefix(line, prefix)) {
                std::string found = findVersionNumber(*rest);
                if (!found.empty()) return found;
            }
        }
        std::string found = findVersionNumber(line);
        if (!found.empty()) return found;
        start = end + 1;
    }
    return {};
}

std::string comparableVersion(std::string_view text) { return findVersionNumber(trimSpace(text)); }

bool shouldUpdate(const UpdateFacts& facts, const std::function<std::string()>& latest) {
    if (!facts.installed) return false;
    if (facts.version.empty() || !facts.hasLatestCommand) return facts.hasUpdateCommand;
    const std::string newest = comparableVersion(latest());
    const std::string current = comparableVersion(facts.version);
    if (newest.empty() || current.empty()) return false;
    return newest != current;
}

}  // namespace tovi
