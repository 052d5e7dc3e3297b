#pragma once
// One HTTP GET through the system's HTTP stack (WinHTTP), with certificates
// validated against the system's trusted roots, a proxy only where the
// conventional environment variables ask for one, redirects followed by the
// rules of core/redirect_policy.h and one deadline for the whole exchange.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace tovi::platform {

struct HttpHeader {
    std::string name;
    std::string value;
    bool credential = false;  // withheld on redirects to other hosts; wiped when let go
    ~HttpHeader();
};

struct HttpGetRequest {
    std::string url;
    std::vector<HttpHeader> headers;  // each replaces the stack's own value
    std::chrono::milliseconds timeout{12000};  // connection to the last byte of the body
    std::size_t maxBodyBytes = 16 * 1024 * 1024;  // the rest of a longer body is not read
    // Zero: none. Otherwise no single step (connecting, waiting for the headers, one
    // read) may take longer, so a server that stops sending ends the exchange long
    // before the whole deadline.
    std::chrono::milliseconds stallTimeout{0};
    // When set, the body is handed to it piece by piece, with the reply's status,
    // instead of being collected in HttpResponse::body; false stops the reading (the
    // outcome is then bodyUnreadable with ERROR_CANCELLED). It runs on the exchange's
    // own thread and may still be called after httpGet has returned at the deadline:
    // whatever it captures must outlive that.
    std::function<bool(int status, std::string_view piece)> onBody;
};

enum class HttpOutcome {
    reply,           // status and body arrived
    badAddress,      // the address cannot be made into a request
    noResponse,      // resolution, connection, TLS, time-out or redirect failure
    bodyUnreadable,  // the headers came, the body could not be read in time
};

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::noResponse;
    Error error;  // the cause, unless outcome is reply
    int status = 0;
    std::string body;
};

HttpResponse httpGet(const HttpGetRequest& request);

}  // namespace tovi::platform
