/*
 * Checks helpers for reporting a command's result. exitStatusText formats an exit code,
 * lastCommandLine picks a capped last line from captured output, and Utf8ChunkDecoder turns bytes
 * that arrive in arbitrary chunks into valid UTF-8. The decoder tests call feed repeatedly, then
 * call finish once to flush whatever was held back.
 */
#include "core/programs/command_output.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

// 65535 is the last code printed in decimal; 65536 and above print as lower-case hex with a 0x
// prefix.
TEST(CommandOutputTest, ExitStatusIsDecimalBelow65536AndHexAbove) {
    EXPECT_EQ(exitStatusText(1), "exit status 1");
    EXPECT_EQ(exitStatusText(0), "exit status 0");
    EXPECT_EQ(exitStatusText(65535), "exit status 65535");
    EXPECT_EQ(exitStatusText(65536), "exit status 0x10000");
    EXPECT_EQ(exitStatusText(0xC000013A), "exit status 0xc000013a");
}

struct LastLineCase {
    const char* name;
    std::string output;
    std::string line;
};

class LastLineTest : public testing::TestWithParam<LastLineCase> {};

TEST_P(LastLineTest, PicksTheLastNonBlankLine) {
    const std::string line = lastCommandLine(GetParam().output);
    EXPECT_EQ(line, GetParam().line);
}

const std::string k400(400, 'x');
const std::string kCyrillic300 = "a" + [] {
    std::string s;
    for (int i = 0; i < 200; ++i) s += "ж";  // 2 bytes each: byte 300 falls inside one
    return s;
}();

// Trailing blank lines and surrounding whitespace are dropped, and blank output gives an empty
// line. A line over 300 bytes is cut at the last whole character within 300 bytes, followed by an
// ellipsis. In LongFourByte the first emoji would end at byte 302, so only the 298 letters stay.
INSTANTIATE_TEST_SUITE_P(
    Outputs, LastLineTest,
    testing::Values(
        LastLineCase{"Simple", "npm warn x\nnpm error code EACCES\n", "npm error code EACCES"},
        LastLineCase{"TrailingBlankLines", "first\r\n  second  \r\n \r\n\t\n", "second"},
        LastLineCase{"Empty", "", ""}, LastLineCase{"AllBlank", " \n\r\n\t", ""},
        LastLineCase{"OneLine", "only", "only"},
        LastLineCase{"Exactly300", std::string(300, 'y'), std::string(300, 'y')},
        LastLineCase{"LongAscii", "x\n" + k400 + "\n\n", std::string(300, 'x') + "…"},
        // 1 + 149 * 2 = 299 bytes end within the limit; the next character would not.
        LastLineCase{"LongCyrillic", kCyrillic300, kCyrillic300.substr(0, 299) + "…"},
        LastLineCase{"LongFourByte", std::string(298, 'z') + "😀😀",
                     std::string(298, 'z') + "…"}),
    [](const testing::TestParamInfo<LastLineCase>& tested) { return tested.param.name; });

// Every pair of cut points, empty chunks included, breaks each multibyte character at each of its
// inner bytes, yet the joined output must still equal the input.
TEST(Utf8ChunkDecoderTest, EverySplitOfValidTextComesOutWhole) {
    const std::string text = "ok Привет €😀 end";
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        for (size_t cut2 = cut; cut2 <= text.size(); ++cut2) {
            Utf8ChunkDecoder decoder;
            std::string out = decoder.feed(text.substr(0, cut));
            out += decoder.feed(text.substr(cut, cut2 - cut));
            out += decoder.feed(text.substr(cut2));
            out += decoder.finish();
            ASSERT_EQ(out, text) << cut << " " << cut2;
        }
    }
}

// A lead byte waits for its continuation byte in the next call. An unfinished sequence left at the
// end becomes one replacement character in finish.
TEST(Utf8ChunkDecoderTest, HoldsBackOnlyWhatCanStillBecomeACharacter) {
    Utf8ChunkDecoder decoder;
    EXPECT_EQ(decoder.feed("a\xD0"), "a");
    EXPECT_EQ(decoder.feed("\xB6z"), "жz");
    EXPECT_EQ(decoder.feed("\xE2\x82"), "");
    EXPECT_EQ(decoder.finish(), "\xEF\xBF\xBD");
}

TEST(Utf8ChunkDecoderTest, InvalidBytesBecomeReplacementCharacters) {
    Utf8ChunkDecoder decoder;
    // A code page byte, a lone continuation byte, an overlong lead, a surrogate.
    EXPECT_EQ(decoder.feed("\x8E" "b\xC0\xAF" "c\xED\xA0\x80"),
              "\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // A lead byte followed by an ASCII byte can never complete, so it is replaced at once and
    // finish has nothing left to flush.
    EXPECT_EQ(decoder.feed("\xD0" "x"), "\xEF\xBF\xBD" "x");
    EXPECT_EQ(decoder.finish(), "");
}

}  // namespace
}  // namespace tovi
