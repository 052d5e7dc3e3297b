#include "update/update_check.h"

#include <chrono>

#include "account/status_query.h"
#include "build_settings.h"
#include "platform/http_client.h"
#include "update/ecdsa_verify.h"

namespace tovi::update {

std::optional<std::string> builtInPublicKey() {
    if (settings::kUpdatePublicKey[0] == '\0') return std::nullopt;
    return readUpdatePublicKey(settings::kUpdatePublicKey);
}

std::string manifestAddress() {
    if (settings::kUpdateManifestUrl[0] != '\0') return settings::kUpdateManifestUrl;
    return account::effectiveServerRoot() + "/tovihub/update";
}

Result<UpdateManifest> fetchUpdateManifest(const std::string& publicKey) {
    return fetchUpdateManifestFrom(manifestAddress(), publicKey);
}

Result<UpdateManifest> fetchUpdateManifestFrom(const std::string& address,
                                               const std::string& publicKey) {
    platform::HttpGetRequest get;
    get.url = address;
    get.timeout = std::chrono::seconds(20);
    get.maxBodyBytes = kMaxUpdateDocumentBytes + 1;
    get.headers.push_back({"Accept", "application/json"});
    get.headers.push_back({"User-Agent", std::string("tovi.hub/") + settings::kClientVersion});
    const platform::HttpResponse response = platform::httpGet(get);
    if (response.outcome == platform::HttpOutcome::badAddress) return response.error;
    if (response.outcome == platform::HttpOutcome::noResponse)
        return Error{kUpdateServerUnreachable};
    if (response.outcome == platform::HttpOutcome::bodyUnreadable)
        return Error{"не удалось получить сведения об обновлении"};
    if (response.status < 200 || response.status > 299)
        return Error{"сервер обновлений ответил ошибкой " + std::to_string(response.status)};
    return readSignedUpdate(response.body, publicKey, verifyEcdsaP256);
}

}  // namespace tovi::update
