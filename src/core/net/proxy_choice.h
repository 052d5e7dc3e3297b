#pragma once
// The proxy a request goes through, chosen from the conventional environment
// variables (HTTPS_PROXY, HTTP_PROXY, NO_PROXY), which the system's HTTP stack
// does not read by itself.
#include <string>

#include "core/base/error.h"
#include "core/net/http_url.h"

namespace tovi {

struct ProxyEnvironment {
    std::string httpsProxy;  // for https addresses
    std::string httpProxy;   // for http addresses
    std::string noProxy;     // comma-separated exceptions
};

// "host:port" of the proxy for this address, or empty for a direct connection.
// localhost and loopback addresses are never proxied. NO_PROXY entries: "*" for
// every host; a host name matching itself and its subdomains ("x.com"), or only
// the subdomains (".x.com", "*.x.com"); an IP address or IPv4 CIDR block; each
// optionally with ":port". A proxy written without a scheme is taken as http://;
// only http proxies are supported: any other scheme is an error.
Result<std::string> chooseProxy(const HttpUrl& url, const ProxyEnvironment& env);

struct ProxyCredentials {
    std::string user;
    std::string password;
};

// The user name and password written into the proxy setting that applies to this
// address ("http://user:pass@proxy:3128", each part %-decoded); both empty when the
// setting carries none. chooseProxy decides whether the proxy is used at all.
ProxyCredentials proxyCredentials(const HttpUrl& url, const ProxyEnvironment& env);

}  // namespace tovi
