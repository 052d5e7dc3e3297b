#include "core/net/proxy_choice.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/text.h"

namespace tovi {

namespace {

std::optional<std::uint32_t> parseIpv4(std::string_view s) {
    std::uint32_t value = 0;
    int parts = 0;
    while (parts < 4) {
        size_t digits = 0;
        unsigned octet = 0;
        while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9' && digits < 3)
            octet = octet * 10 + static_cast<unsigned>(s[digits++] - '0');
        if (digits == 0 || octet > 255) return std::nullopt;
        value = (value << 8) | octet;
        s.remove_prefix(digits);
        if (++parts < 4) {
            if (s.empty() || s.front() != '.') return std::nullopt;
            s.remove_prefix(1);
        }
    }
    if (!s.empty()) return std::nullopt;
    return value;
}

std::string_view stripBrackets(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

bool isLoopback(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    const auto ip = parseIpv4(host);
    return ip && (*ip >> 24) == 127;
}

// Splits "host:port" or "[v6]:port"; the port is empty when none is written.
void splitHostPort(std::string_view s, std::string_view& host, std::string_view& port) {
    host = s;
    port = {};
    if (!s.empty() && s.front() == '[') {
        const size_t close = s.find(']');
        if (close != std::string_view::npos) {
            host = s.substr(1, close - 1);
            if (close + 1 < s.size() && s[close + 1] == ':') port = s.substr(close + 2);
        }
        return;
    }
    const size_t colon = s.find(':');
    if (colon != std::string_view::npos && s.find(':', colon + 1) == std::string_view::npos) {
        host = s.substr(0, colon);
        port = s.substr(colon + 1);
    }
}

bool excluded(std::string_view host, std::string_view port, std::string_view noProxy) {
    const auto ip = parseIpv4(host);
    while (!noProxy.empty()) {
        const size_t comma = noProxy.find(',');
        const std::string entry = asciiLower(trimSpace(noProxy.substr(0, comma)));
        noProxy = comma == std::string_view::npos ? std::string_view() : noProxy.substr(comma + 1);
        if (entry.empty()) continue;
        if (entry == "*") return true;

        if (const size_t slash = entry.find('/'); slash != std::string::npos) {
            const auto net = parseIpv4(std::string_view(entry).substr(0, slash));
            const std::string bits = entry.substr(slash + 1);
            if (!net || bits.empty() || bits.size() > 2 ||
                bits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const int n = std::stoi(bits);
            if (n > 32 || !ip) continue;
            const std::uint32_t mask = n == 0 ? 0 : ~std::uint32_t{0} << (32 - n);
            if ((*ip & mask) == (*net & mask)) return true;
            continue;
        }

        std::string_view entryHost;
        std::string_view entryPort;
        splitHostPort(entry, entryHost, entryPort);
        if (entryHost.empty()) continue;
        if (!entryPort.empty() && entryPort != port) continue;
        if (parseIpv4(entryHost) || entryHost.find(':') != std::string_view::npos) {
            if (entryHost == host) return true;
            continue;
        }
        if (entryHost.substr(0, 2) == "*.") entryHost.remove_prefix(1);
        if (entryHost.front() == '.') {
            if (endsWithIgnoringAsciiCase(host, entryHost)) return true;
        } else if (host == entryHost || endsWithIgnoringAsciiCase(host, "." + std::string(entryHost))) {
            return true;
        }
    }
    return false;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

ProxyCredentials proxyCredentials(const HttpUrl& url, const ProxyEnvironment& env) {
    std::string_view proxy = trimSpaceView(url.secure ? env.httpsProxy : env.httpProxy);
    if (const size_t scheme = proxy.find("://"); scheme != std::string_view::npos)
        proxy.remove_prefix(scheme + 3);
    const std::string_view authority = proxy.substr(0, proxy.find_first_of("/?#"));
    const size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return {};
    const std::string_view userInfo = authority.substr(0, at);
    const size_t colon = userInfo.find(':');
    if (colon == std::string_view::npos) return {percentDecoded(userInfo), {}};
    return {percentDecoded(userInfo.substr(0, colon)), percentDecoded(userInfo.substr(colon + 1))};
}

Result<std::string> chooseProxy(const HttpUrl& url, const ProxyEnvironment& env) {
    const std::string proxy = trimSpace(url.secure ? env.httpsProxy : env.httpProxy);
    if (proxy.empty()) return std::string();
    const std::string host = asciiLower(stripBrackets(url.host));
    if (isLoopback(host)) return std::string();
    if (excluded(host, std::to_string(url.port), env.noProxy)) return std::string();

    std::string spelled = proxy;
    if (spelled.find("://") == std::string::npos) spelled = "http://" + spelled;
    const auto parsed = parseHttpUrl(spelled);
    if (!parsed || parsed->secure) return Error{"неподдерживаемый прокси-сервер"};
    return parsed->host + ":" + std::to_string(parsed->port);
}

}  // namespace tovi
