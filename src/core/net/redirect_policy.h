#pragma once
// Which redirects a request follows, and where its credential may go.
#include <optional>
#include <string_view>

#include "core/net/http_url.h"

namespace tovi {

inline constexpr int kMaxRedirects = 10;

// 301, 302, 303, 307 and 308.
bool isRedirectStatus(int statusCode);

// Follows one request through its redirects: at most kMaxRedirects of them; the
// credential goes only to the first host and its subdomains and, once withheld,
// stays withheld; a step from https down to http is refused, so that a secret
// never travels in clear text.
class RedirectPolicy {
public:
    explicit RedirectPolicy(HttpUrl first);

    const HttpUrl& current() const { return current_; }
    bool sendCredential() const { return sendCredential_; }

    // Moves to the address a redirect's Location names; false when the
    // redirect is not to be followed (too many, an unusable address, a downgrade).
    bool follow(std::string_view location);

private:
    HttpUrl first_;
    HttpUrl current_;
    int redirects_ = 0;
    bool sendCredential_ = true;
};

}  // namespace tovi
