#include "core/net/http_url.h"

#include "core/base/text.h"

namespace tovi {

namespace {

struct UrlParts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
};

bool isSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

UrlParts splitReference(std::string_view s) {
    UrlParts parts;
    if (const size_t hash = s.find('#'); hash != std::string_view::npos) s = s.substr(0, hash);
    const size_t colon = s.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        bool scheme = true;
        for (size_t i = 0; i < colon && scheme; ++i) scheme = isSchemeChar(s[i], i == 0);
        if (scheme) {
            parts.scheme = asciiLower(s.substr(0, colon));
            s.remove_prefix(colon + 1);
        }
    }
    if (s.substr(0, 2) == "//") {
        s.remove_prefix(2);
        const size_t end = s.find_first_of("/?");
        parts.authority = std::string(s.substr(0, end));
        s = end == std::string_view::npos ? std::string_view() : s.substr(end);
    }
    const size_t question = s.find('?');
    parts.path = std::string(s.substr(0, question));
    if (question != std::string_view::npos) parts.query = std::string(s.substr(question + 1));
    return parts;
}

std::string removeDotSegments(std::string_view in) {
    std::string out;
    while (!in.empty()) {
        if (in.substr(0, 3) == "../") {
            in.remove_prefix(3);
        } else if (in.substr(0, 2) == "./") {
            in.remove_prefix(2);
        } else if (in.substr(0, 3) == "/./") {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.substr(0, 4) == "/../" || in == "/..") {
            in = in.size() == 3 ? std::string_view("/") : in.substr(3);
            const size_t last = out.rfind('/');
            out.erase(last == std::string::npos ? 0 : last);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            const size_t next = in.find('/', 1);
            out.append(in.substr(0, next));
            in = next == std::string_view::npos ? std::string_view() : in.substr(next);
        }
    }
    return out;
}

std::string joinParts(const UrlParts& p) {
    std::string out;
    if (p.scheme) out += *p.scheme + ":";
    if (p.authority) out += "//" + *p.authority;
    out += p.path;
    if (p.query) out += "?" + *p.query;
    return out;
}

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool isIpv6Char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
           c == '.';
}

std::string escapeTarget(std::string_view s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

std::string HttpUrl::text() const {
    std::string out = secure ? "https://" : "http://";
    out += host;
    if (port != (secure ? 443 : 80)) out += ":" + std::to_string(port);
    return out + target;
}

std::optional<HttpUrl> parseHttpUrl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    const UrlParts parts = splitReference(text);
    if (!parts.scheme || !parts.authority) return std::nullopt;
    HttpUrl url;
    if (*parts.scheme == "https") {
        url.secure = true;
    } else if (*parts.scheme != "http") {
        return std::nullopt;
    }
    std::string_view authority = *parts.authority;
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);

    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
        }
        if (host.size() < 3) return std::nullopt;
        for (char c : host.substr(1, host.size() - 2))
            if (!isIpv6Char(c)) return std::nullopt;
    } else {
        if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
        if (host.empty()) return std::nullopt;
        for (char c : host)
            if (!isHostChar(c)) return std::nullopt;
    }
    url.host = asciiLower(host);

    url.port = url.secure ? 443 : 80;
    if (!port.empty()) {
        unsigned value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
            if (value > 65535) return std::nullopt;
        }
        if (value == 0) return std::nullopt;
        url.port = static_cast<std::uint16_t>(value);
    }

    url.target = parts.path.empty() ? "/" : parts.path;
    if (url.target.front() != '/') return std::nullopt;
    if (parts.query) url.target += "?" + *parts.query;
    url.target = escapeTarget(url.target);
    return url;
}

std::string resolveUrlReference(std::string_view base, std::string_view reference) {
    const UrlParts b = splitReference(base);
    const UrlParts r = splitReference(reference);
    UrlParts t;
    if (r.scheme) {
        t = r;
        t.path = removeDotSegments(r.path);
        return joinParts(t);
    }
    t.scheme = b.scheme;
    if (r.authority) {
        t.authority = r.authority;
        t.path = removeDotSegments(r.path);
        t.query = r.query;
        return joinParts(t);
    }
    t.authority = b.authority;
    if (r.path.empty()) {
        t.path = b.path;
        t.query = r.query ? r.query : b.query;
    } else {
        if (r.path.front() == '/') {
            t.path = removeDotSegments(r.path);
        } else if (b.authority && b.path.empty()) {
            t.path = removeDotSegments("/" + r.path);
        } else {
            const size_t slash = b.path.rfind('/');
            const std::string merged =
                (slash == std::string::npos ? std::string() : b.path.substr(0, slash + 1)) + r.path;
            t.path = removeDotSegments(merged);
        }
        t.query = r.query;
    }
    return joinParts(t);
}

bool isSameHostOrSubdomain(std::string_view host, std::string_view parent) {
    const std::string h = asciiLower(host);
    const std::string p = asciiLower(parent);
    if (h == p) return true;
    // An address literal is never a subdomain of anything.
    if (h.find_first_of(":%[") != std::string::npos || p.empty()) return false;
    return h.size() > p.size() && h.compare(h.size() - p.size(), p.size(), p) == 0 &&
           h[h.size() - p.size() - 1] == '.';
}

}  // namespace tovi
