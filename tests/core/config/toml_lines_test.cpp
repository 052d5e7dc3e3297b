/*
 * Checks scanTomlLines and inlineTableKeys on texts split by ConfigLines. scanTomlLines gives one
 * record per line with a kind and a parsed dotted name; key lines also carry where the value ends.
 * inlineTableKeys lists the member names of the inline table that is the value of a given line.
 * The parameterised scan cases compare kind and name line by line. A separate test checks
 * inlineTable, lastLine, keyLine and unclosed. The last suite expects nullopt wherever the value
 * is not a well-formed inline table.
 */
#include "core/config/toml_lines.h"

#include <gtest/gtest.h>

#include "core/config/config_text.h"

namespace tovi {
namespace {

using K = TomlLineKind;
using Name = std::vector<std::string>;

// Name defaults to empty, so a line of a kind that has no name (comment, blank, other,
// continuation) lists only its kind.
struct Expected {
    K kind;
    Name name = {};
};

// The name becomes the test instance's name through the lambda that ends the instantiation; lines
// holds one entry per line of text, in order.
struct ScanCase {
    const char* name;
    std::string text;
    std::vector<Expected> lines;
};

class TomlLinesTest : public testing::TestWithParam<ScanCase> {};

// The size assertion ends the test before the loop could index past the shorter vector;
// SCOPED_TRACE prints the raw line with any failure.
TEST_P(TomlLinesTest, ClassifiesEveryLine) {
    const ConfigLines lines(GetParam().text);
    const auto scan = scanTomlLines(lines.lines());
    ASSERT_EQ(scan.size(), GetParam().lines.size());
    for (size_t i = 0; i < scan.size(); ++i) {
        SCOPED_TRACE(lines.lines()[i]);
        EXPECT_EQ(scan[i].kind, GetParam().lines[i].kind);
        EXPECT_EQ(scan[i].name, GetParam().lines[i].name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TomlLinesTest,
    testing::Values(
        ScanCase{"HeadersByParsedName",
                 "[ a . \"b.c\" . 'd' ]  # note\n[[x.y]]\n[ [x] ]\n[a] junk\n[\"\\u0041\\\\\"]",
                 {{K::table, {"a", "b.c", "d"}},
                  {K::arrayOfTables, {"x", "y"}},
                  {K::other},
                  {K::other},
                  {K::table, {"A\\"}}}},
        ScanCase{"KeysAndComments",
                 "  a.b = 1 # c\n\"q\" = 'x'\n'lit.key'=2\n# x = 1\n\t\nnot a key\n= 1",
                 {{K::key, {"a", "b"}},
                  {K::key, {"q"}},
                  {K::key, {"lit.key"}},
                  {K::comment},
                  {K::blank},
                  {K::other},
                  {K::other}}},
        ScanCase{"MultiLineStringsHideHeadersAndKeys",
                 "a = \"\"\"\n[not]\nb = 1 \\\"\"\"\n\"\"\"\nc = '''\n# x\n'''''\nd = 1",
                 {{K::key, {"a"}},
                  {K::continuation},
                  {K::continuation},
                  {K::continuation},
                  {K::key, {"c"}},
                  {K::continuation},
                  {K::continuation},
                  {K::key, {"d"}}}},
        ScanCase{"ArraysAndInlineTablesSpanLines",
                 "a = [\n  [\"x\", ']'], # ]\n  { b = \"[\" },\n]\n[t]",
                 {{K::key, {"a"}},
                  {K::continuation},
                  {K::continuation},
                  {K::continuation},
                  {K::table, {"t"}}}},
        ScanCase{"AStringOnOneLineDoesNotSpan",
                 "a = \"x # y\" # z\nb = 'c\n[t]",
                 {{K::key, {"a"}}, {K::key, {"b"}}, {K::table, {"t"}}}},
        ScanCase{"AValueThatNeverClosesEndsOnItsLine",
                 "a = [1,\n[t]\nb = \"\"\"open",
                 {{K::key, {"a"}}, {K::table, {"t"}}, {K::key, {"b"}}}},
        ScanCase{"LocalDateTimeHoldsASpace", "d = 1979-05-27 07:32:00 # c\n[t]",
                 {{K::key, {"d"}}, {K::table, {"t"}}}}),
    [](const auto& tested) { return tested.param.name; });

TEST(TomlLines, MarksInlineTablesAndWhereValuesEnd) {
    const ConfigLines lines("a = { b = 1 }\nc = [\n1\n]\nd = 'x'\ne = 'open\nf = [1,");
    const auto scan = scanTomlLines(lines.lines());
    EXPECT_TRUE(scan[0].inlineTable);
    EXPECT_EQ(scan[0].lastLine, 0u);
    EXPECT_FALSE(scan[1].inlineTable);
    EXPECT_EQ(scan[1].lastLine, 3u);
    EXPECT_EQ(scan[2].keyLine, 1u);
    EXPECT_EQ(scan[3].keyLine, 1u);
    for (std::size_t i : {0u, 1u, 4u}) EXPECT_FALSE(scan[i].unclosed) << i;
    for (std::size_t i : {5u, 6u}) {
        EXPECT_TRUE(scan[i].unclosed) << i;
        EXPECT_EQ(scan[i].lastLine, i);
    }
}

// Keys is nullopt when inlineTableKeys rejects the value, and an empty vector for "{}".
struct InlineKeysCase {
    const char* name;
    std::string text;  // the inline table is the value of the first line's key
    std::optional<std::vector<Name>> keys;
};

class InlineTableKeysTest : public testing::TestWithParam<InlineKeysCase> {};

TEST_P(InlineTableKeysTest, NamesTheMembers) {
    const ConfigLines lines(GetParam().text);
    EXPECT_EQ(inlineTableKeys(lines.lines(), 0), GetParam().keys);
}

// Each value is skipped up to its comma or closing brace. This includes nested tables, arrays,
// strings that hold a comma or a brace, and a date-time that holds a space. A trailing comma
// before the brace is allowed. A double comma, a key with no value, or a missing closing brace
// gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Forms, InlineTableKeysTest,
    testing::Values(InlineKeysCase{"Empty", "t = {}", std::vector<Name>{}},
                    InlineKeysCase{"ScalarsStopAtCommaAndBrace",
                                   "t = { a = 1, b.'c' = 1979-05-27 07:32:00,d=true}",
                                   std::vector<Name>{{"a"}, {"b", "c"}, {"d"}}},
                    InlineKeysCase{"NestedValuesAreSkipped",
                                   "t = { \"x,y\" = { z = [1, \"}\"] }, w = ',' }",
                                   std::vector<Name>{{"x,y"}, {"w"}}},
                    InlineKeysCase{"OverLinesWithCommentsAndTrailingComma",
                                   "t = {\n  a = 1, # x = 2\n  b = 2,\n}",
                                   std::vector<Name>{{"a"}, {"b"}}},
                    InlineKeysCase{"NotAnInlineTable", "t = [1]", std::nullopt},
                    InlineKeysCase{"DoubleComma", "t = { a = 1,, b = 2 }", std::nullopt},
                    InlineKeysCase{"KeyWithoutValue", "t = { a }", std::nullopt},
                    InlineKeysCase{"NeverCloses", "t = { a = 1,", std::nullopt}),
    [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace tovi
