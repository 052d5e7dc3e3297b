/*
 * Checks scanYamlLines, which gives one record per line of a ConfigLines text. Each record holds
 * the line's kind and key name. It also holds what the removers read: nesting, indent, anchors and
 * aliases, block-scalar chomping, the header's position and indent, and whether a key's value is a
 * block below or a one-line scalar. Lines inside multi-line quoted scalars, flow collections,
 * block scalars and indented plain scalars are continuation. Keys written inside them are
 * therefore never taken as keys.
 */
#include "core/config/yaml_lines.h"

#include <gtest/gtest.h>

#include "core/config/config_text.h"

namespace tovi {
namespace {

using K = YamlLineKind;

// Name stays empty for kinds that carry no key.
struct Expected {
    K kind;
    std::string name = {};
};

// Name becomes the instance's name; lines holds one entry per line of text, in order.
struct ScanCase {
    const char* name;
    std::string text;
    std::vector<Expected> lines;
};

class YamlLinesTest : public testing::TestWithParam<ScanCase> {};

// The size assertion keeps the loop within both vectors; SCOPED_TRACE shows the raw line with each
// failure.
TEST_P(YamlLinesTest, ClassifiesEveryLine) {
    const ConfigLines lines(GetParam().text);
    const auto scan = scanYamlLines(lines.lines());
    ASSERT_EQ(scan.size(), GetParam().lines.size());
    for (size_t i = 0; i < scan.size(); ++i) {
        SCOPED_TRACE(lines.lines()[i]);
        EXPECT_EQ(scan[i].kind, GetParam().lines[i].kind);
        EXPECT_EQ(scan[i].name, GetParam().lines[i].name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, YamlLinesTest,
    testing::Values(
        ScanCase{"KeySpellings",
                 "model: x\n\"model\" : y\n'it''s': z\nurl:http://a: b\n\"a\\x41\\u00e9\":\nk #: v",
                 {{K::key, "model"},
                  {K::key, "model"},
                  {K::key, "it's"},
                  {K::key, "url:http://a"},
                  {K::key, "aA\xC3\xA9"},
                  {K::other}}},
        ScanCase{"DocumentMarkersAndDirectives",
                 "%YAML 1.2\n--- # start\n---x: 1\n--- {a: 1}\n...\n# c\n\n  ",
                 {{K::directive},
                  {K::documentStart},
                  {K::key, "---x"},
                  {K::documentStart},
                  {K::documentEnd},
                  {K::comment},
                  {K::blank},
                  {K::blank}}},
        ScanCase{"QuotedScalarsGoOnAtColumnZero",
                 "a: \"x\nmodel: y\\\"\n  z\"\nb: 'it''s\nmodel: q'\nc:\n  d: \"e\nf\"\ng: 1",
                 {{K::key, "a"},
                  {K::continuation},
                  {K::continuation},
                  {K::key, "b"},
                  {K::continuation},
                  {K::key, "c"},
                  {K::nested, "d"},
                  {K::continuation},
                  {K::key, "g"}}},
        ScanCase{"FlowCollectionsGoOnAtColumnZero",
                 "a: [x, \"]\",\nmodel: y, {b: '}'},\n]\nc: {d: [1,\n2]} # }\ne: 1",
                 {{K::key, "a"},
                  {K::continuation},
                  {K::continuation},
                  {K::key, "c"},
                  {K::continuation},
                  {K::key, "e"}}},
        ScanCase{"BlockScalarsHideTheirLines",
                 "a: |\n  model: x\n  \"open\n\n  [\nb: >-\n   text\nc: 1",
                 {{K::key, "a"},
                  {K::continuation},
                  {K::continuation},
                  {K::continuation},
                  {K::continuation},
                  {K::key, "b"},
                  {K::continuation},
                  {K::key, "c"}}},
        ScanCase{"PlainScalarsGoOnWhenIndented",
                 "a: word\n  \"more [\nb: 1\n- x\n  y\n? k\n: v",
                 {{K::key, "a"},
                  {K::continuation},
                  {K::key, "b"},
                  {K::sequenceEntry},
                  {K::continuation},
                  {K::complexKey},
                  {K::complexKey}}},
        ScanCase{"RootsThatAreNoMapping",
                 "  n: 1\n{theme: dark, model: x}\n[a]\n\"text\"\nplain\n&a\n!!map",
                 {{K::nested, "n"},
                  {K::other},
                  {K::other},
                  {K::other},
                  {K::other},
                  {K::other},
                  {K::other}}},
        ScanCase{"KeysThatAreNoPlainName",
                 "&a k: v\n!!str k: v\n*a : v\n[a, b]: v\n{a: 1}: v\n? k\n: v",
                 {{K::complexKey},
                  {K::complexKey},
                  {K::complexKey},
                  {K::complexKey},
                  {K::complexKey},
                  {K::complexKey},
                  {K::complexKey}}}),
    [](const auto& tested) { return tested.param.name; });

TEST(YamlLines, CollectsAnchorsAliasesAndBlockScalars) {
    const ConfigLines lines("a: &base {x: *other}\nb:\n  <<: *base\nc: |+\n  t\n\nd: 1\ne: >-\n  f");
    const auto scan = scanYamlLines(lines.lines());
    EXPECT_EQ(scan[0].anchors, std::vector<std::string>{"base"});
    EXPECT_EQ(scan[0].aliases, std::vector<std::string>{"other"});
    EXPECT_EQ(scan[2].aliases, std::vector<std::string>{"base"});
    EXPECT_EQ(scan[3].blockScalar, YamlChomping::keep);
    EXPECT_EQ(scan[4].blockScalar, YamlChomping::keep);
    EXPECT_EQ(scan[5].blockScalar, YamlChomping::keep);
    EXPECT_EQ(scan[6].blockScalar, YamlChomping::none);
    EXPECT_EQ(scan[7].blockScalar, YamlChomping::strip);
    EXPECT_EQ(scan[8].blockScalar, YamlChomping::strip);
}

// Where a block scalar's header is, and the content column an indentation
// indicator sets: counted from the key or entry that holds the scalar, on the
// header's line or, for a header on a line of its own, the line above.
TEST(YamlLines, FindsTheHeaderOfEveryBlockScalarLine) {
    const ConfigLines lines(
        "a: !!str |2- # c\n    x\n\nb:\n  c: >+1\n    y\ne:\n- |\n  z\nd:\n  |3\n     w");
    const auto scan = scanYamlLines(lines.lines());
    struct Header {
        std::size_t line;
        std::size_t indicator;
        long indent;
    };
    // Each header line names itself as blockHeader, and the content line after it points back to
    // it.
    for (const Header& h : {Header{0, 9, 2}, Header{4, 5, 3}, Header{7, 2, -1}, Header{10, 2, 3}}) {
        SCOPED_TRACE(lines.lines()[h.line]);
        EXPECT_EQ(scan[h.line].blockHeader, h.line);
        EXPECT_EQ(scan[h.line].blockIndicator, h.indicator);
        EXPECT_EQ(scan[h.line].blockIndent, h.indent);
        EXPECT_EQ(scan[h.line + 1].blockHeader, h.line);
    }
    EXPECT_EQ(scan[2].blockHeader, 0u);  // an empty line inside the first scalar
}

// What the removers read of a key's value: a block below it, or a one-line scalar;
// and which nested lines start with a plain or quoted key, at which column.
TEST(YamlLinesValues, TellsBlocksFromOneLineScalars) {
    // Fields mirror the scan record. nestedKey marks a nested line that starts with a plain or
    // quoted key. value is the one-line scalar with its quotes and comment removed.
    struct Line {
        K kind;
        std::string name;
        bool nestedKey;
        std::size_t indent;
        bool valueBelow;
        bool scalarValue;
        std::string value;
    };
    // "- x", "? k" and "&a n: 1" are nested but carry no nestedKey. An open quote, a flow value,
    // an anchored value and a block scalar all have neither valueBelow nor scalarValue.
    const std::vector<Line> expected = {
        {K::key, "model", false, 0, true, false, ""},
        {K::nested, "default", true, 2, false, true, "gpt"},
        {K::nested, "provider", true, 2, false, true, "tovihub"},
        {K::nested, "sub", true, 2, true, false, ""},
        {K::nested, "a b", true, 4, true, false, ""},
        {K::nested, "", false, 2, false, false, ""},
        {K::nested, "", false, 2, false, false, ""},
        {K::nested, "", false, 2, false, false, ""},
        {K::key, "key", false, 0, false, true, "it's"},
        {K::key, "k2", false, 0, false, true, "plain words"},
        {K::key, "k3", false, 0, false, false, ""},
        {K::continuation, "", false, 0, false, false, ""},
        {K::key, "k4", false, 0, false, false, ""},
        {K::key, "k5", false, 0, false, false, ""},
        {K::key, "k6", false, 0, false, false, ""},
        {K::continuation, "", false, 0, false, false, ""},
        {K::continuation, "", false, 0, false, false, ""},  // the rest after the last line feed
    };
    // "\"gpt\" # c" yields gpt, and "plain words # c" keeps its inner space. "'a b': # c" counts
    // as valueBelow because only a comment follows the colon.
    const ConfigLines lines(
        "model:\n  default: \"gpt\" # c\n  provider: tovihub\n  sub:\n    'a b': # c\n  - x\n"
        "  ? k\n  &a n: 1\nkey: 'it''s'\nk2: plain words # c\nk3: \"open\n  more\"\nk4: [a]\n"
        "k5: &x v\nk6: |\n  text\n");
    const auto scan = scanYamlLines(lines.lines());
    ASSERT_EQ(scan.size(), expected.size());
    for (std::size_t i = 0; i < scan.size(); ++i) {
        SCOPED_TRACE(lines.lines()[i]);
        EXPECT_EQ(scan[i].kind, expected[i].kind);
        EXPECT_EQ(scan[i].name, expected[i].name);
        EXPECT_EQ(scan[i].nestedKey, expected[i].nestedKey);
        // Indent is compared only on nested rows; the 0 given for other rows is not checked.
        if (scan[i].kind == K::nested) {
            EXPECT_EQ(scan[i].indent, expected[i].indent);
        }
        EXPECT_EQ(scan[i].valueBelow, expected[i].valueBelow);
        EXPECT_EQ(scan[i].scalarValue, expected[i].scalarValue);
        EXPECT_EQ(scan[i].value, expected[i].value);
    }
}

}  // namespace
}  // namespace tovi
