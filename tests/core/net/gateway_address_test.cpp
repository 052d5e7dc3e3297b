#include "core/net/gateway_address.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

struct AddressCase {
    const char* input;
    const char* root;
    const char* openai;
};

class GatewayAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(GatewayAddressTest, DerivesBothForms) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(normalizeGatewayRoot(c.input), c.root);
    EXPECT_EQ(gatewayOpenAIURL(c.input), c.openai);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GatewayAddressTest,
    testing::Values(
        AddressCase{"  https://gw.example ///  ", "https://gw.example ", "https://gw.example /v1"},
        AddressCase{" https://gw.example/// ", "https://gw.example", "https://gw.example/v1"},
        AddressCase{"https://gw.example/v1/", "https://gw.example/v1", "https://gw.example/v1"},
        AddressCase{"https://gw.example/V1", "https://gw.example/V1", "https://gw.example/V1"},
        AddressCase{" \t// / ", "// ", "// /v1"},
        AddressCase{" \t//\n", "", "/v1"},
        AddressCase{"\xC2\xA0https://gw.example\xE3\x80\x80", "https://gw.example",
                    "https://gw.example/v1"},
        AddressCase{"https://gw.example/v10", "https://gw.example/v10",
                    "https://gw.example/v10/v1"}));

}  // namespace
}  // namespace tovi
