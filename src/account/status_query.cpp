#include "account/status_query.h"

#include "build_settings.h"
#include "core/account/personal_key.h"
#include "core/base/text.h"
#include "core/net/server_root.h"
#include "platform/environment.h"
#include "platform/http_client.h"

namespace tovi::account {

namespace {
constexpr char kStatusPath[] = "/tovihub/status";
constexpr std::chrono::seconds kExchangeTimeout{12};
}  // namespace

std::string effectiveServerRoot() {
    return chooseServerRoot(platform::getEnv("TOVIHUB_DEV_MODE"),
                            platform::getEnv("TOVIHUB_SERVER_URL"));
}

Result<keyStatusResponse> queryStatus(std::string_view key) {
    return queryKey(key).reply;
}

Result<keyStatusResponse> queryStatusAt(std::string_view root, std::string_view key) {
    return queryKeyAt(root, key).reply;
}

KeyAnswer queryKey(std::string_view key) {
    return queryKeyAt(effectiveServerRoot(), key);
}

KeyAnswer queryKeyAt(std::string_view root, std::string_view key) {
    if (Status valid = validatePersonalKey(trimSpace(key)); !valid) return {valid.error()};

    platform::HttpGetRequest request;
    request.url = std::string(root) + kStatusPath;
    std::string bearer = "Bearer ";
    bearer += key;
    request.headers = {
        {"Authorization", std::move(bearer), true},
        {"Accept", "application/json"},
        {"User-Agent", std::string("tovi.hub/") + settings::kClientVersion},
    };
    request.timeout = kExchangeTimeout;
    request.maxBodyBytes = kMaxStatusReplyBytes;

    const platform::HttpResponse response = platform::httpGet(request);
    switch (response.outcome) {
        case platform::HttpOutcome::badAddress:
            return {response.error};
        case platform::HttpOutcome::noResponse:
            return {Error{kNoConnectionText}};
        case platform::HttpOutcome::bodyUnreadable:
            return {Error{kBodyUnreadableText}};
        case platform::HttpOutcome::reply:
            break;
    }
    return keyAnswerFromReply(response.status, response.body);
}

}  // namespace tovi::account
