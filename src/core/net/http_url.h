#pragma once
// Absolute http and https addresses: parsing and resolving a reference (such as a
// redirect's Location) against the current address.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovi {

struct HttpUrl {
    bool secure = false;     // https
    std::string host;        // lower case; an IPv6 literal keeps its brackets
    std::uint16_t port = 0;  // the scheme's port when none is written
    std::string target;      // path and query, starting with "/", unsafe bytes %-escaped

    std::string text() const;  // scheme://host[:port]target
};

// An absolute http or https address; nothing for any other scheme, a missing or
// malformed host, a bad port, or control characters.
std::optional<HttpUrl> parseHttpUrl(std::string_view text);

// The reference resolved against base by the standard rules for relative
// references (RFC 3986, section 5.2); the fragment is dropped.
std::string resolveUrlReference(std::string_view base, std::string_view reference);

// The host without brackets or port compares equal to parent, or ends in "." + parent.
bool isSameHostOrSubdomain(std::string_view host, std::string_view parent);

}  // namespace tovi
