#include "core/base/base64.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(Base64Test, RoundTripsEveryLengthAndByte) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        const std::string encoded = encodeBase64(bytes);
        EXPECT_EQ(encoded.size() % 4, 0u);
        ASSERT_EQ(decodeBase64(encoded), bytes) << i;
        bytes += static_cast<char>(255 - i);
    }
    EXPECT_EQ(encodeBase64("A"), "QQ==");
    EXPECT_EQ(encodeBase64("\xfb\xff"), "+/8=");
}

// One spelling per byte sequence: a signed document cannot be re-spelt.
TEST(Base64Test, RefusesEveryOtherSpelling) {
    for (const char* text : {"QQ", "QQ=", "QR==", "QUI=x", "QUJ=", "Q===", "=QQQ",
                             "QQ==QQ==", "QU I=", "QUI\n", "QUI-", "QUI_", "QQ=A"}) {
        EXPECT_FALSE(decodeBase64(text).has_value()) << text;
    }
    EXPECT_EQ(decodeBase64(""), std::string());
}

}  // namespace
}  // namespace tovi
