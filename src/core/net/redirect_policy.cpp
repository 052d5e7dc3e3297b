#include "core/net/redirect_policy.h"

#include <utility>

namespace tovi {

namespace {
std::string_view bareHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}
}  // namespace

bool isRedirectStatus(int statusCode) {
    return statusCode == 301 || statusCode == 302 || statusCode == 303 || statusCode == 307 ||
           statusCode == 308;
}

RedirectPolicy::RedirectPolicy(HttpUrl first) : first_(first), current_(std::move(first)) {}

bool RedirectPolicy::follow(std::string_view location) {
    if (redirects_ >= kMaxRedirects) return false;
    std::optional<HttpUrl> next = parseHttpUrl(resolveUrlReference(current_.text(), location));
    if (!next) return false;
    if (current_.secure && !next->secure) return false;
    if (sendCredential_ && !isSameHostOrSubdomain(bareHost(next->host), bareHost(first_.host)))
        sendCredential_ = false;
    current_ = std::move(*next);
    ++redirects_;
    return true;
}

}  // namespace tovi
