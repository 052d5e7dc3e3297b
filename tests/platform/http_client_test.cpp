#include "platform/http_client.h"

#include <gtest/gtest.h>

#include "../standins/standin_fixture.h"
#include "../support/loopback_server.h"

namespace tovi::platform {
namespace {

using testing_support::LoopbackServer;

std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            value |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(value >> 18) & 63];
        out += kDigits[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
    }
    return out;
}

// A proxy that demands a login: 407 with a Basic challenge until the request
// carries Proxy-Authorization for ivan / "p@ss word".
class LoginProxyTest : public ::testing::Test {
  protected:
    LoginProxyTest()
        : proxy([](const std::string& request) {
              const std::string expected =
                  "Proxy-Authorization: Basic " + base64("ivan:p@ss word") + "\r\n";
              if (request.find(expected) != std::string::npos)
                  return LoopbackServer::reply("200 OK", "{\"ok\": true}");
              return LoopbackServer::reply("407 Proxy Authentication Required",
                                           "<html>login</html>",
                                           "Proxy-Authenticate: Basic realm=\"office\"\r\n");
          }) {
        env.unset("NO_PROXY");
        env.unset("HTTPS_PROXY");
    }
    HttpResponse get() {
        HttpGetRequest request;
        request.url = "http://gw.example.invalid/tovihub/status";
        return httpGet(request);
    }
    LoopbackServer proxy;
    tovi::testing::ScopedEnv env;
};

TEST_F(LoginProxyTest, TheLoginInTheProxySettingIsGiven) {
    env.set("HTTP_PROXY", "http://ivan:p%40ss%20word@127.0.0.1:" + std::to_string(proxy.port()));
    const HttpResponse response = get();
    ASSERT_EQ(response.outcome, HttpOutcome::reply) << response.error.text;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{\"ok\": true}");
}

TEST_F(LoginProxyTest, WithoutALoginTheProxysRefusalComesBack) {
    env.set("HTTP_PROXY", "127.0.0.1:" + std::to_string(proxy.port()));
    const HttpResponse response = get();
    ASSERT_EQ(response.outcome, HttpOutcome::reply) << response.error.text;
    EXPECT_EQ(response.status, 407);
    EXPECT_EQ(proxy.requests(), 1);
}

}  // namespace
}  // namespace tovi::platform
