#include "test_gateway.h"

#include <windows.h>
#include <wincrypt.h>

#include <atomic>
#include <mutex>

#include "core/base/text.h"
#include "platform/environment.h"
#include "platform/http_client.h"

namespace tovi::testing_gateway {

namespace {

int portFrom(const char* variable) {
    const std::string value = platform::getEnv(variable);
    return value.empty() ? 0 : std::stoi(value);
}

std::string fetch(const std::string& path) {
    platform::HttpGetRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(httpPort()) + path;
    const platform::HttpResponse response = platform::httpGet(request);
    if (response.outcome != platform::HttpOutcome::reply || response.status != 200) return {};
    return response.body;
}

}  // namespace

bool available() { return httpPort() != 0; }
int httpPort() { return portFrom("TOVI_GATEWAY_HTTP"); }
int httpsPort() { return portFrom("TOVI_GATEWAY_HTTPS"); }
int selfSignedPort() { return portFrom("TOVI_GATEWAY_SELF_SIGNED"); }

std::string freshTag() {
    static std::atomic<int> counter{0};
    return "t" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

std::string root(const std::string& scheme, int port, const std::string& tag,
                 const std::string& scenario) {
    return scheme + "://localhost:" + std::to_string(port) + "/" + tag + "/" + scenario;
}

nlohmann::json received(const std::string& tag) {
    auto log = nlohmann::json::parse(fetch("/_log/" + tag), nullptr, false);
    return log.is_array() ? log : nlohmann::json::array();
}

std::string header(const nlohmann::json& request, const std::string& name) {
    for (const auto& [key, value] : request.at("headers").items())
        if (asciiLower(key) == asciiLower(name)) return value.get<std::string>();
    return {};
}

bool trustTestCa() {
    static std::once_flag once;
    static bool trusted = false;
    std::call_once(once, [] {
        const std::string der = fetch("/_ca.der");
        if (der.empty()) return;
        HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                         CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        if (!store) return;
        trusted = CertAddEncodedCertificateToStore(
                      store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                      static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != 0;
        CertCloseStore(store, 0);
    });
    return trusted;
}

}  // namespace tovi::testing_gateway
