/*
 * Checks the text helpers shared by the configuration writers against fixed strings:
 * quotedString's escaping, ConfigLines' splitting into lines, and how keepUserToml and
 * keptYAMLText take written keys or top-level entries out of a user's TOML or YAML text. The YAML
 * cases also fix how a block scalar that ends the text without a line feed is closed.
 */
#include <gtest/gtest.h>

#include "core/base/text.h"
#include "core/config/config_text.h"
#include "core/config/toml_compose.h"
#include "core/config/yaml_compose.h"

namespace tovi {
namespace {

struct QuoteCase {
    std::string input;
    std::string quoted;
};

class QuotedStringTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedStringTest, EscapesWhatIsNotPrintable) {
    EXPECT_EQ(quotedString(GetParam().input), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, QuotedStringTest,
    testing::Values(QuoteCase{"tk-live-0123456789abcdef", "\"tk-live-0123456789abcdef\""},
                    QuoteCase{"", "\"\""},
                    QuoteCase{"a\"b\\c", "\"a\\\"b\\\\c\""},
                    QuoteCase{"\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
                    QuoteCase{std::string("\x00\x1b\x7f", 3), "\"\\x00\\x1b\\x7f\""},
                    QuoteCase{"\xff" "a\xc3", "\"\\xffa\\xc3\""},           // invalid bytes
                    QuoteCase{"Ключ ß €", "\"Ключ ß €\""},                   // printable
                    QuoteCase{"\xc2\xa0|\xc2\xad|\xe2\x80\xa8", "\"\\u00a0|\\u00ad|\\u2028\""},
                    QuoteCase{"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},  // a symbol
                    QuoteCase{"\xf3\xa0\x80\x81", "\"\\U000e0001\""},       // a format character
                    QuoteCase{"\xf4\x8f\xbf\xbf", "\"\\U0010ffff\""}));     // unassigned

// Traced: without the mark, "a\r\nb\rc\n\r\n" reads as "a\nb\rc\n\n" and splits into "a", "b\rc",
// "" and "". A lone carriage return stays in its line, and a final line feed leaves one empty
// line, just as the empty text does.
TEST(ConfigLines, SplitsAfterDroppingTheMarkAndCarriageReturnPairs) {
    const ConfigLines empty("");
    EXPECT_EQ(empty.lines(), std::vector<std::string_view>{""});
    const ConfigLines lines("\xEF\xBB\xBF" "a\r\nb\rc\n\r\n");
    EXPECT_EQ(lines.lines(), (std::vector<std::string_view>{"a", "b\rc", "", ""}));
    // Only a mark at the very start is dropped.
    const ConfigLines inner("a\n\xEF\xBB\xBF" "b");
    EXPECT_EQ(inner.lines()[1], "\xEF\xBB\xBF" "b");
}

// Each pair is a table path ({} for the root) and its written keys. The body loses the root x, all
// of [a], and [x.y], which lies under the written root key x; "# note" lands in neither output.
// carried has one entry per pair, in order: nothing for the root, and [a]'s user key y with its
// array lines whole.
TEST(KeepUserToml, DropsTheWrittenKeysAndCarriesTheUsersOnes) {
    const std::string text =
        "top = 1\nx = 0\n[a]\nx = 1\ny = [\n2,\n]\n# note\n"
        "[a.b]\nx = 5\n[[c]]\nw = 4\n[x.y]\nv = 6\n";
    auto kept = keepUserToml(text, {{{}, {"x"}}, {{"a"}, {"x"}}});
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept->body, "top = 1\n[a.b]\nx = 5\n[[c]]\nw = 4");
    EXPECT_EQ(kept->carried, (std::vector<std::string>{"", "y = [\n2,\n]\n"}));
    // The blank lines before a dropped table are not kept either, and the body has no trailing
    // line feed, so the result is empty.
    EXPECT_EQ(keepUserToml("\n\n[a]\nx = 1\n", {{{"a"}, {"x"}}})->body, "");
}

// An entry runs to the next key at the start of a line, taking the blank line, the comment and the
// tab-indented line after it. "providers :" still matches despite the space, and both model
// entries go.
TEST(KeptYAMLText, BlocksRunToTheNextTopLevelEntry) {
    const std::string text =
        "# head\nmodel:\n  x: 1\n\n# after model\n\tindented: tab\nkeep: 1\n"
        "providers :\n  a: 1\nmodel:\n   y\n";
    EXPECT_EQ(*keptYAMLText(text, {"model", "providers"}), "# head\nkeep: 1\n\n");
    // Keys compare by case, so "Model" removes nothing.
    EXPECT_EQ(*keptYAMLText(text, {"Model"}), trimSpace(std::string_view(text)) + "\n\n");
}

// A text that ends inside a block scalar without a final line feed: the line feed
// is added without changing the value (the Python checks read both with PyYAML).
struct BlockEndCase {
    const char* name;
    std::string text;
    std::string kept;
};

class KeptYAMLBlockEndTest : public testing::TestWithParam<BlockEndCase> {};

TEST_P(KeptYAMLBlockEndTest, KeepsTheValue) {
    auto kept = keptYAMLText(GetParam().text, {"model"});
    ASSERT_TRUE(kept.ok()) << kept.error().text;
    EXPECT_EQ(*kept, GetParam().kept);
}

// With content on the last line, the chomping indicator becomes "-", placed after any digit ("|2+"
// gives "|2-", ">+1" gives ">1-") and before any comment. Without content there, the header stays,
// a trailing line of spaces within the indentation goes, and a header-only "|+" gets one line
// feed, not two.
INSTANTIATE_TEST_SUITE_P(
    Forms, KeptYAMLBlockEndTest,
    testing::Values(
        // The last line is content: the value has no final line break, so it strips.
        BlockEndCase{"Literal", "notes: |\n  text", "notes: |-\n  text\n\n"},
        BlockEndCase{"Folded", "model: x\nnotes: >\n  one\n  two", "notes: >-\n  one\n  two\n\n"},
        BlockEndCase{"Keeping", "notes: |+\n  text\n\n  more", "notes: |-\n  text\n\n  more\n\n"},
        BlockEndCase{"IndentationThenKeeping", "notes: |2+\n    text", "notes: |2-\n    text\n\n"},
        BlockEndCase{"KeepingThenIndentation", "notes: >+1\n   text", "notes: >1-\n   text\n\n"},
        BlockEndCase{"CommentAndTag", "notes: !!str | # not |+\n  text",
                     "notes: !!str |- # not |+\n  text\n\n"},
        BlockEndCase{"Nested", "a:\n  notes: |\n    text", "a:\n  notes: |-\n    text\n\n"},
        BlockEndCase{"SequenceEntry", "tags:\n- |\n  text", "tags:\n- |-\n  text\n\n"},
        BlockEndCase{"HeaderOnALineOfItsOwn", "notes:\n  |2\n    text\n   ",
                     "notes:\n  |2-\n    text\n   \n\n"},
        BlockEndCase{"CarriageReturns", "notes: |\r\n  text", "notes: |-\n  text\n\n"},
        // Spaces deeper than the content are content too.
        BlockEndCase{"DeepSpaces", "notes: |\n  text\n     ", "notes: |-\n  text\n     \n\n"},
        BlockEndCase{"SpacesPastTheIndicator", "notes: |1\n   text\n  ",
                     "notes: |1-\n   text\n  \n\n"},
        // The last line is no content: the value's line breaks end above it.
        BlockEndCase{"HeaderOnly", "notes: |", "notes: |\n\n"},
        BlockEndCase{"KeepingHeaderOnly", "notes: |+", "notes: |+\n"},
        BlockEndCase{"SpacesWithinTheIndentation", "notes: |\n  text\n  ", "notes: |\n  text\n\n"},
        BlockEndCase{"KeptSpacesWithinTheIndentation", "notes: |+\n  text\n\n ",
                     "notes: |+\n  text\n\n"},
        BlockEndCase{"OnlySpaces", "notes: |+\n\n   ", "notes: |+\n\n"},
        BlockEndCase{"LessIndentedComment", "notes: |\n    text\n  # note",
                     "notes: |\n    text\n  # note\n\n"}),
    [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace tovi
