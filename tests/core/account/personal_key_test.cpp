/*
 * Checks validatePersonalKey, which reports the first rule a key breaks, and maskKey, which hides
 * most of a key for display.
 */
#include "core/account/personal_key.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

struct KeyCase {
    const char* name;
    std::string key;
    const char* error;  // empty when the key is valid
};

class PersonalKeyRulesTest : public testing::TestWithParam<KeyCase> {};

// Length is checked before characters and counted in bytes, so twelve bytes is the minimum. Five
// two-byte letters (10 bytes) are too short, while six pass the length rule and then fail on
// characters. Printable ASCII is accepted except space, double quote and backslash; control bytes,
// DEL, NUL and bytes above 0x7F are refused.
TEST_P(PersonalKeyRulesTest, GivesTheFirstBrokenRule) {
    const KeyCase& c = GetParam();
    const Status s = validatePersonalKey(c.key);
    EXPECT_EQ(s.ok(), std::string(c.error).empty());
    EXPECT_EQ(s.text(), c.error);
}

const std::string kCyr2 = "\xD0\x96";  // one two-byte letter

INSTANTIATE_TEST_SUITE_P(
    Keys, PersonalKeyRulesTest,
    testing::Values(
        KeyCase{"Empty", "", kKeyEmptyText},
        KeyCase{"Eleven", "abcdefghijk", kKeyTooShortText},
        KeyCase{"Twelve", "abcdefghijkl", ""},
        KeyCase{"AllPrintableAscii", "!#$%&'()*+,-./09:;<=>?@AZ[]^_`az{|}~", ""},
        KeyCase{"ShortBeatsBadCharacter", "a b", kKeyTooShortText},
        KeyCase{"Space", "abcdef ghijkl", kKeyBadCharacterText},
        KeyCase{"Tab", "abcdef\tghijkl", kKeyBadCharacterText},
        KeyCase{"Quote", "abcdef\"ghijkl", kKeyBadCharacterText},
        KeyCase{"Backslash", "abcdef\\ghijkl", kKeyBadCharacterText},
        KeyCase{"Delete", "abcdefghijkl\x7F", kKeyBadCharacterText},
        KeyCase{"CyrillicTwelveBytes", kCyr2 + kCyr2 + kCyr2 + kCyr2 + kCyr2 + kCyr2,
                kKeyBadCharacterText},
        KeyCase{"CyrillicTenBytes", kCyr2 + kCyr2 + kCyr2 + kCyr2 + kCyr2, kKeyTooShortText},
        KeyCase{"InvalidUtf8", "abcdefghijkl\xFF", kKeyBadCharacterText},
        KeyCase{"NulByte", std::string("abcdefghijkl\0", 13), kKeyBadCharacterText}),
    [](const testing::TestParamInfo<KeyCase>& tested) { return std::string(tested.param.name); });

// Keys of eight bytes or fewer, the empty one included, become four bullets. Longer keys keep
// their first three and last four bytes around eight bullets and a dash, so 123456789 gives 123,
// the bullets, then -6789.
TEST(MaskKeyTest, HidesShortKeysWhollyAndLongKeysInTheMiddle) {
    const std::string bullets4 = "\u2022\u2022\u2022\u2022";
    const std::string bullets8 = bullets4 + bullets4;
    EXPECT_EQ(maskKey(""), bullets4);
    EXPECT_EQ(maskKey("12345678"), bullets4);
    EXPECT_EQ(maskKey("123456789"), "123" + bullets8 + "-6789");
    EXPECT_EQ(maskKey("sk-abcdefghijklmnopWXYZ"), "sk-" + bullets8 + "-WXYZ");
}

}  // namespace
}  // namespace tovi
