#include "core/base/text.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(TrimSpaceTest, RemovesUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"\t\r\n\v\fx\n", "x"},
        {"\xC2\xA0x\xE2\x80\x83", "x"},          // no-break space, em space
        {"\xE3\x80\x80Ключ\xE2\x80\xA8", "Ключ"},  // ideographic space, line separator
        {"\xC2\x85", ""},                         // next line (U+0085) only
        {"a\xFF ", "a\xFF"},                      // an invalid byte is not space
        {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"}, // zero-width space is not white space
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(trimSpace(c.input), c.expected) << c.input;
}

TEST(UnicodeLowerTest, LowersBicameralScripts) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\Users\\ANN", "c:\\users\\ann"},
        {"ПРИВЕТ Ёж Ѓ", "привет ёж ѓ"},
        {"ÀÉÎÕÜ ÞØ×", "àéîõü þø×"},
        {"ΑΒΓ Ά", "αβγ ά"},
        {"ĀĂĹŁŽ", "āăĺłž"},
        {"ＡＢ", "ａｂ"},
        {"a\xFF" "B", "a\xFF" "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(unicodeLower(c.input), c.expected) << c.input;
}

TEST(AsciiCaseTest, PrefixAndSuffix) {
    EXPECT_TRUE(endsWithIgnoringAsciiCase("https://x/V1", "/v1"));
    EXPECT_FALSE(endsWithIgnoringAsciiCase("1", "/v1"));
    EXPECT_TRUE(startsWithIgnoringAsciiCase("HTTPS://x", "https://"));
    EXPECT_FALSE(startsWithIgnoringAsciiCase("http", "https://"));
}

}  // namespace
}  // namespace tovi
