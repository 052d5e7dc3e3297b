// The signed update information read from the local test gateway, its signature
// checked by the system's cryptography.
#include "update/update_check.h"

#include <gtest/gtest.h>

#include "../account/test_gateway.h"
#include "core/base/base64.h"
#include "platform/http_client.h"
#include "update/ecdsa_verify.h"

namespace tovi::update {
namespace {

namespace gw = testing_gateway;

// A throwaway key and a signature openssl made (`openssl dgst -sha256 -sign`, DER
// turned into r || s): CNG must agree with another implementation, not only with itself.
const char kSpki[] =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE6YOhl0wyU3gc3ScVpTdkGjBjNXEoH1uD0M/2QoUPT2Uv/"
    "yO8iqGzc6y7yqSNjcmER6qJkg8lL2ont6J9dEGjsg==";
const char kMessage[] = R"({"version":"2.2.0"})";
const char kSignature[] =
    "Gm/aw0TkwG9ER4uOOH86hAUR37mAusQVkuFm0hpWmsLSHTkJQF63FIABvDBbxJ00/FrPyD6Sn4QS2iQUAVcw+g==";

TEST(EcdsaVerifyTest, AcceptsOpensslsSignatureAndNothingElse) {
    const std::string key = *readUpdatePublicKey(kSpki);
    const std::string sig = *decodeBase64(kSignature);
    EXPECT_TRUE(verifyEcdsaP256(key, kMessage, sig));

    std::string otherMessage = kMessage;
    otherMessage[3] = 'V';
    std::string flippedSig = sig;
    flippedSig[40] = static_cast<char>(flippedSig[40] ^ 0x01);
    std::string otherKey = key;
    otherKey[5] = static_cast<char>(otherKey[5] ^ 0x01);  // not even on the curve
    // s and r swapped: the same bytes, another signature.
    const std::string swapped = sig.substr(32) + sig.substr(0, 32);
    struct Case {
        const char* what;
        std::string key, message, signature;
    } cases[] = {
        {"other message", key, otherMessage, sig},
        {"flipped signature", key, kMessage, flippedSig},
        {"r and s swapped", key, kMessage, swapped},
        {"broken key", otherKey, kMessage, sig},
        {"short signature", key, kMessage, sig.substr(0, 63)},
        {"zero signature", key, kMessage, std::string(64, '\0')},
        {"empty key", "", kMessage, sig},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(verifyEcdsaP256(c.key, c.message, c.signature)) << c.what;
}

class UpdateCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gw::available()) << "the test gateway is not running (tools/with-test-gateway.sh)";
        ASSERT_TRUE(gw::trustTestCa());
        platform::HttpGetRequest get;
        get.url = "http://127.0.0.1:" + std::to_string(gw::httpPort()) + "/_update_key";
        const platform::HttpResponse r = platform::httpGet(get);
        ASSERT_EQ(r.status, 200);
        const auto key = readUpdatePublicKey(r.body);
        ASSERT_TRUE(key) << r.body;
        key_ = *key;
    }
    Result<UpdateManifest> fetch(const std::string& scenario) {
        const std::string root = gw::root("https", gw::httpsPort(), gw::freshTag(), scenario);
        return fetchUpdateManifestFrom(root + "/tovihub/update", key_);
    }
    std::string key_;
};

TEST_F(UpdateCheckTest, ReadsTheGatewaysSignedOffer) {
    const auto m = fetch("update:2.2.0,1000");
    ASSERT_TRUE(m) << m.error().text;
    EXPECT_EQ(m->version.text, "2.2.0");
    EXPECT_EQ(m->size, 1000u);
    EXPECT_EQ(m->notes, "Тестовое обновление");
    EXPECT_EQ(m->url.rfind("https://localhost:", 0), 0u) << m->url;
}

TEST_F(UpdateCheckTest, RefusesWhatItCannotTrust) {
    const struct {
        const char* scenario;
        const char* error;
    } cases[] = {
        {"update:2.2.0,1000,badsig", kUpdateBadSignature},
        {"update:2.2.0,1000,otherkey", kUpdateBadSignature},
        {"update:2.2.0,1000,http", kUpdateNotHttps},
        {"html:200", kUpdateUnreadable},
    };
    for (const auto& c : cases) {
        const auto m = fetch(c.scenario);
        ASSERT_FALSE(m) << c.scenario;
        EXPECT_EQ(m.error().text, c.error) << c.scenario;
    }
    // Another key than the one that signed.
    const auto m = fetchUpdateManifestFrom(
        gw::root("https", gw::httpsPort(), gw::freshTag(), "update:2.2.0,1000") + "/tovihub/update",
        *readUpdatePublicKey(kSpki));
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().text, kUpdateBadSignature);
}

TEST_F(UpdateCheckTest, AServerThatDoesNotAnswerIsUnreachable) {
    // A port nothing listens on: the self-signed server's port number plus the
    // address of another loopback host where no server is.
    const auto m = fetchUpdateManifestFrom("https://127.0.0.3:1/tovihub/update", key_);
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().text, kUpdateServerUnreachable);
    // And one that refuses the TLS certificate.
    const auto self = fetchUpdateManifestFrom(
        gw::root("https", gw::selfSignedPort(), gw::freshTag(), "update:2.2.0,1000") +
            "/tovihub/update",
        key_);
    ASSERT_FALSE(self);
    EXPECT_EQ(self.error().text, kUpdateServerUnreachable);
}

}  // namespace
}  // namespace tovi::update
