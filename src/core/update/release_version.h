#pragma once
// Versions of tovi.hub as releases name them, and which of two is newer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

// MAJOR.MINOR.PATCH, optionally followed by "-" and dot-separated pre-release
// identifiers (letters, digits, hyphens), optionally followed by "+" and build
// metadata, which takes no part in ordering.
struct ReleaseVersion {
    unsigned long major = 0, minor = 0, patch = 0;
    std::vector<std::string> preRelease;  // empty for a release
    std::string text;                     // as written, without the build metadata
};

// Nothing for anything else: a missing part, a leading zero in a number ("2.01.0"),
// an empty identifier, a "v" in front, white space, or a number too large.
std::optional<ReleaseVersion> parseReleaseVersion(std::string_view text);

// Negative, zero or positive as a is older than, as new as, or newer than b. A
// pre-release comes before its release (2.2.0-rc.1 < 2.2.0); identifiers are
// compared one by one, numbers by value and before words, words by their bytes,
// and a shorter list of equal identifiers first (1.0.0-alpha < 1.0.0-alpha.1).
int compareReleaseVersions(const ReleaseVersion& a, const ReleaseVersion& b);

}  // namespace tovi
