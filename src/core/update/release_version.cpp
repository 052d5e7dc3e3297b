/*
 * Parses versions written in the semantic-versioning form and orders two parsed ones.
 * parseReleaseVersion first cuts off and checks the build metadata after '+'. It then reads the
 * pre-release identifiers after the first '-' and requires exactly three plain numbers.
 * compareReleaseVersions compares the numbers, then the pre-release lists through
 * compareIdentifiers.
 */
#include "core/update/release_version.h"

#include <charconv>

namespace tovi {

namespace {

bool isDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// A number part: digits, without a leading zero unless it is "0".
std::optional<unsigned long> numberPart(std::string_view s) {
    if (!isDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    unsigned long value = 0;
    // from_chars fails on a value beyond unsigned long, so a number that is too large is refused.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

bool isIdentifier(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool ok =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
        if (!ok) return false;
    }
    return true;
}

// There is always at least one part: "" gives one empty part, and "a..b" gives an empty middle
// one, which isIdentifier then refuses.
std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = s.find(by);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

int compareIdentifiers(const std::string& a, const std::string& b) {
    const bool an = isDigits(a), bn = isDigits(b);
    if (an && bn) {
        // Equal-length digit runs without leading zeros compare as numbers by their
        // bytes; a longer one is larger. No overflow for long runs.
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    // A numeric identifier sorts before a word.
    if (an != bn) return an ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::optional<ReleaseVersion> parseReleaseVersion(std::string_view text) {
    std::string_view core = text;
    // '+' is cut first so that a hyphen inside the metadata is not read as a pre-release;
    // "1.0.0+build-5" has none.
    if (const size_t plus = core.find('+'); plus != std::string_view::npos) {
        for (std::string_view id : split(core.substr(plus + 1), '.'))
            if (!isIdentifier(id)) return std::nullopt;
        core = core.substr(0, plus);
    }
    ReleaseVersion v;
    v.text = std::string(core);
    std::string_view numbers = core;
    // Only the first '-' splits; later ones belong to the identifiers, so "1.0.0-rc-1.2" has
    // "rc-1" and "2".
    if (const size_t dash = core.find('-'); dash != std::string_view::npos) {
        for (std::string_view id : split(core.substr(dash + 1), '.')) {
            // A numeric identifier has no leading zero; its length is not limited.
            if (!isIdentifier(id) || (isDigits(id) && id.size() > 1 && id[0] == '0'))
                return std::nullopt;
            v.preRelease.emplace_back(id);
        }
        numbers = core.substr(0, dash);
    }
    const std::vector<std::string_view> parts = split(numbers, '.');
    if (parts.size() != 3) return std::nullopt;
    const auto major = numberPart(parts[0]), minor = numberPart(parts[1]),
               patch = numberPart(parts[2]);
    if (!major || !minor || !patch) return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    return v;
}

int compareReleaseVersions(const ReleaseVersion& a, const ReleaseVersion& b) {
    for (const auto& [x, y] :
         {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}}) {
        if (x != y) return x < y ? -1 : 1;
    }
    // When only one side has no pre-release, that side is the release and the newer of the two.
    if (a.preRelease.empty() || b.preRelease.empty()) {
        if (a.preRelease.empty() == b.preRelease.empty()) return 0;
        return a.preRelease.empty() ? 1 : -1;
    }
    for (size_t i = 0; i < a.preRelease.size() && i < b.preRelease.size(); ++i) {
        if (const int c = compareIdentifiers(a.preRelease[i], b.preRelease[i]); c != 0) return c;
    }
    if (a.preRelease.size() == b.preRelease.size()) return 0;
    // When every shared identifier is equal, the shorter list comes first, as "alpha" does against
    // "alpha.1".
    return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}

}  // namespace tovi
