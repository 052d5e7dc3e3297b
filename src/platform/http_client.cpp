#include "platform/http_client.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/net/http_url.h"
#include "core/net/proxy_choice.h"
#include "core/net/redirect_policy.h"
#include "platform/environment.h"
#include "platform/handles.h"
#include "platform/secret.h"
#include "platform/string_buffer.h"
#include "platform/system_error.h"
#include "platform/utf16.h"

namespace tovi::platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr DWORD kReadChunk = 64 * 1024;

HttpResponse failure(HttpOutcome outcome, Error error) {
    HttpResponse r;
    r.outcome = outcome;
    r.error = std::move(error);
    return r;
}

Error timedOut() { return systemError(ERROR_WINHTTP_TIMEOUT); }

// WinHTTP's time-outs bound single operations, so the time left of the one
// deadline is applied again before every step. False once nothing is left.
bool applyTimeLeft(HINTERNET request, Clock::time_point deadline,
                   std::chrono::milliseconds stall = std::chrono::milliseconds{0}) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    if (stall.count() > 0) left = std::min<long long>(left, stall.count());
    const int ms = static_cast<int>(std::min<long long>(left, 0x7FFFFFFF));
    WinHttpSetTimeouts(request, ms, ms, ms, ms);
    DWORD wait = static_cast<DWORD>(ms);
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &wait, sizeof(wait));
    return true;
}

// Control characters (other than tab) would split or corrupt the header block;
// spaces and tabs at the ends are not part of a header value.
std::optional<std::string> headerValue(const std::string& value) {
    for (char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F) return std::nullopt;
    }
    const size_t begin = value.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::string();
    const size_t end = value.find_last_not_of(" \t");
    return value.substr(begin, end - begin + 1);
}

std::string userAgentOf(const HttpGetRequest& request) {
    for (const HttpHeader& h : request.headers)
        if (_stricmp(h.name.c_str(), "User-Agent") == 0) return h.value;
    return {};
}

std::optional<std::wstring> queryHeader(HINTERNET request, DWORD info) {
    Result<std::wstring> value = readGrowingText([&](wchar_t* buffer, std::size_t capacity) -> Result<std::size_t> {
        DWORD bytes = capacityOf(capacity * sizeof(wchar_t));
        if (WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, buffer, &bytes,
                                WINHTTP_NO_HEADER_INDEX))
            return bytes / sizeof(wchar_t);
        // When too small, bytes is the size needed, terminator included.
        if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) return bytes / sizeof(wchar_t);
        return lastError();
    });
    if (!value) return std::nullopt;
    return std::move(*value);
}

void restrictFeatures(HINTERNET request) {
    // Redirects are followed by hand: WinHTTP would re-send added headers,
    // the credential included, to any host.
    DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
    WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof(disabled));
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(request, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never));
}

void enableModernTls(HINTERNET session) {
#ifndef WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3
#define WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 0x00002000
#endif
    // Windows 7 offers only TLS 1.0 unless asked; a stack that does not know a
    // flag refuses the option, so ask again with less.
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    if (!WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols))) {
        protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
        WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols));
    }
}

Status readBody(HINTERNET request, Clock::time_point deadline, const HttpGetRequest& asked,
                int status, std::string& body) {
    const std::size_t limit = asked.maxBodyBytes;
    std::size_t total = 0;
    while (total < limit) {
        if (!applyTimeLeft(request, deadline, asked.stallTimeout)) return timedOut();
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request, &available)) return lastError();
        if (available == 0) return {};
        const DWORD want = static_cast<DWORD>(
            std::min<std::size_t>({available, limit - total, kReadChunk}));
        const size_t start = body.size();
        body.resize(start + want);
        DWORD read = 0;
        if (!WinHttpReadData(request, body.data() + start, want, &read)) return lastError();
        body.resize(start + read);
        if (read == 0) return {};
        total += read;
        if (asked.onBody) {
            const bool more = asked.onBody(status, std::string_view(body).substr(start));
            body.clear();
            if (!more) return systemError(ERROR_CANCELLED);
        }
        // A server trickling bytes keeps every single read alive.
        if (Clock::now() >= deadline) return timedOut();
    }
    return {};
}

// The request's header lines in the form WinHTTP takes them. A credential's copy is
// wiped when the exchange is over.
struct HeaderLines {
    std::vector<std::wstring> lines;
    std::vector<bool> credential;
    HeaderLines() = default;
    HeaderLines(const HeaderLines&) = delete;
    HeaderLines& operator=(const HeaderLines&) = delete;
    ~HeaderLines() {
        for (size_t i = 0; i < lines.size(); ++i)
            if (credential[i]) wipe(lines[i]);
    }
};

// The proxy's user name and password, wiped when the exchange is over.
struct ProxyLogin {
    std::wstring user;
    std::wstring password;
    ProxyLogin() = default;
    ProxyLogin(const ProxyLogin&) = delete;
    ProxyLogin& operator=(const ProxyLogin&) = delete;
    ~ProxyLogin() { wipe(password); }
    bool empty() const { return user.empty() && password.empty(); }
};

Status prepareHeaders(const HttpGetRequest& request, HeaderLines& out) {
    for (const HttpHeader& h : request.headers) {
        auto value = headerValue(h.value);
        if (!value || h.name.find_first_of(":\r\n") != std::string::npos)
            return systemError(ERROR_WINHTTP_INVALID_HEADER);
        std::string line = h.name + ": " + *value;
        out.lines.push_back(utf16(line));
        out.credential.push_back(h.credential);
        if (h.credential) {
            wipe(*value);
            wipe(line);
        }
    }
    return {};
}

struct Hop {
    unique_hinternet session;
    unique_hinternet connection;
    unique_hinternet request;
};

// A session per hop: the proxy can differ between hops. Windows would also take a
// proxy set on the request handle (WINHTTP_OPTION_PROXY), but Wine ignores that, so
// each hop's session names its own.
Result<Hop> openHop(const HttpUrl& url, const std::string& proxy, const std::wstring& agent) {
    Hop hop;
    const std::wstring proxyName = utf16(proxy);
    hop.session.reset(proxy.empty()
                          ? WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                        WINHTTP_NO_PROXY_BYPASS, 0)
                          : WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxyName.c_str(),
                                        WINHTTP_NO_PROXY_BYPASS, 0));
    if (!hop.session) return lastError();
    enableModernTls(hop.session.get());

    std::string host = url.host;
    if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
    hop.connection.reset(WinHttpConnect(hop.session.get(), utf16(host).c_str(), url.port, 0));
    if (!hop.connection) return lastError();
    const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                        (url.secure ? WINHTTP_FLAG_SECURE : 0);
    hop.request.reset(WinHttpOpenRequest(hop.connection.get(), L"GET", utf16(url.target).c_str(), nullptr,
                                         WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!hop.request) return lastError();
    restrictFeatures(hop.request.get());
    return hop;
}

Status addHeaders(HINTERNET request, const HeaderLines& headers, bool withCredentials) {
    for (size_t i = 0; i < headers.lines.size(); ++i) {
        if (headers.credential[i] && !withCredentials) continue;
        if (!WinHttpAddRequestHeaders(request, headers.lines[i].c_str(), static_cast<DWORD>(-1L),
                                      WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
            return lastError();
    }
    return {};
}

// The strongest scheme the proxy offers that a user name and password can answer.
std::optional<DWORD> proxyScheme(HINTERNET request) {
    DWORD supported = 0, first = 0, target = 0;
    if (!WinHttpQueryAuthSchemes(request, &supported, &first, &target)) return std::nullopt;
    for (const DWORD scheme : {WINHTTP_AUTH_SCHEME_NEGOTIATE, WINHTTP_AUTH_SCHEME_NTLM,
                               WINHTTP_AUTH_SCHEME_DIGEST, WINHTTP_AUTH_SCHEME_BASIC})
        if (supported & scheme) return scheme;
    return std::nullopt;
}

Result<DWORD> statusCodeOf(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return lastError();
    return status;
}

// Sends the request and waits for the response headers; a proxy that asks for a
// login (407) gets the one from the proxy setting, once.
Result<DWORD> sendAndReceive(HINTERNET request, Clock::time_point deadline,
                             std::chrono::milliseconds stall, const ProxyLogin& login) {
    for (bool loginSent = false;; loginSent = true) {
        if (!applyTimeLeft(request, deadline, stall)) return timedOut();
        if (!WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
            return lastError();
        if (!applyTimeLeft(request, deadline, stall)) return timedOut();
        if (!WinHttpReceiveResponse(request, nullptr)) return lastError();
        Result<DWORD> status = statusCodeOf(request);
        if (!status || *status != HTTP_STATUS_PROXY_AUTH_REQ || loginSent || login.empty()) return status;
        const std::optional<DWORD> scheme = proxyScheme(request);
        if (!scheme) return status;
        if (!WinHttpSetCredentials(request, WINHTTP_AUTH_TARGET_PROXY, *scheme, login.user.c_str(),
                                   login.password.c_str(), nullptr))
            return lastError();
    }
}

// The exchange itself, on the calling thread; every step gets only the time
// left. bodyStarted turns true once the headers are in and the body is read.
HttpResponse exchange(const HttpGetRequest& request, Clock::time_point deadline,
                      std::atomic<bool>& bodyStarted) {
    const std::optional<HttpUrl> first = parseHttpUrl(request.url);
    if (!first) return failure(HttpOutcome::badAddress, systemError(ERROR_WINHTTP_INVALID_URL));
    HeaderLines headers;
    if (Status s = prepareHeaders(request, headers); !s) return failure(HttpOutcome::noResponse, s.error());

    const ProxyEnvironment proxies{getEnv("HTTPS_PROXY"), getEnv("HTTP_PROXY"), getEnv("NO_PROXY")};
    const std::wstring agent = utf16(userAgentOf(request));

    RedirectPolicy policy(*first);
    for (;;) {
        const HttpUrl& url = policy.current();
        const Result<std::string> proxy = chooseProxy(url, proxies);
        if (!proxy) return failure(HttpOutcome::noResponse, proxy.error());
        ProxyLogin login;
        if (!proxy->empty()) {
            ProxyCredentials credentials = proxyCredentials(url, proxies);
            login.user = utf16(credentials.user);
            login.password = utf16(credentials.password);
            wipe(credentials.password);
        }
        Result<Hop> hop = openHop(url, *proxy, agent);
        if (!hop) return failure(HttpOutcome::noResponse, hop.error());
        HINTERNET req = hop->request.get();
        if (Status s = addHeaders(req, headers, policy.sendCredential()); !s)
            return failure(HttpOutcome::noResponse, s.error());
        const Result<DWORD> status = sendAndReceive(req, deadline, request.stallTimeout, login);
        if (!status) return failure(HttpOutcome::noResponse, status.error());

        if (isRedirectStatus(static_cast<int>(*status))) {
            const auto location = queryHeader(req, WINHTTP_QUERY_LOCATION);
            // A redirect without a Location is an ordinary reply.
            if (location && !location->empty()) {
                if (!policy.follow(utf8(*location)))
                    return failure(HttpOutcome::noResponse, systemError(ERROR_WINHTTP_REDIRECT_FAILED));
                continue;
            }
        }

        HttpResponse response;
        response.status = static_cast<int>(*status);
        bodyStarted = true;
        if (Status read = readBody(req, deadline, request, response.status, response.body); !read)
            return failure(HttpOutcome::bodyUnreadable, read.error());
        response.outcome = HttpOutcome::reply;
        return response;
    }
}

struct Pending {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    HttpResponse response;
    std::atomic<bool> bodyStarted{false};
};

}  // namespace

HttpHeader::~HttpHeader() {
    if (credential) wipe(value);
}

HttpResponse httpGet(const HttpGetRequest& request) {
    const Clock::time_point deadline = Clock::now() + request.timeout;
    // A server that sends its headers a byte at a time keeps a single WinHTTP
    // call alive past any time-out (WinHTTP's time-outs bound each operation, on
    // Windows as under Wine). Windows ends a blocked call when another thread
    // closes its handle; Wine does not. So the exchange runs on a thread of its own
    // and the caller stops waiting at the deadline; the thread ends by itself when
    // its current call returns.
    auto pending = std::make_shared<Pending>();
    try {
        std::thread([pending, request, deadline] {
            HttpResponse response = exchange(request, deadline, pending->bodyStarted);
            std::lock_guard lock(pending->mutex);
            pending->response = std::move(response);
            pending->done = true;
            pending->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return exchange(request, deadline, pending->bodyStarted);
    }
    std::unique_lock lock(pending->mutex);
    if (pending->finished.wait_until(lock, deadline, [&] { return pending->done; }))
        return std::move(pending->response);
    return failure(pending->bodyStarted ? HttpOutcome::bodyUnreadable : HttpOutcome::noResponse,
                   timedOut());
}

}  // namespace tovi::platform
