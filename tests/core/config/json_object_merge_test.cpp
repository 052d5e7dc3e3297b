/*
 * Checks mergeObject's rule for combining two parsed JSON objects, and mergeJsonText, which merges
 * values into a file's text and writes it back in one fixed form. Each table case parses both
 * sides, merges them and compares the result with the parsed expectation, so only values are
 * compared, never layout.
 */
#include "core/config/json_object_merge.h"

#include <gtest/gtest.h>

#include <string>

#include "../../support/claude_settings_text.h"

namespace tovi {
namespace {

// A text that does not parse fails the test and yields an empty JsonValue, so the case goes on to
// a mismatch instead of dereferencing an error.
JsonValue parsed(std::string_view text) {
    auto v = parseJsonObjectText(text);
    EXPECT_TRUE(v.ok()) << text;
    return v ? *v : JsonValue();
}

struct MergeCase {
    const char* name;
    const char* destination;
    const char* source;
    const char* result;
};

class MergeObjectTest : public testing::TestWithParam<MergeCase> {};

// The source is also compared with its copy taken before the merge, so mergeObject must leave it
// as it was.
TEST_P(MergeObjectTest, FollowsTheRule) {
    JsonValue destination = parsed(GetParam().destination);
    const JsonValue source = parsed(GetParam().source);
    const JsonValue sourceBefore = source;
    mergeObject(destination, source);
    EXPECT_EQ(destination, parsed(GetParam().result));
    EXPECT_EQ(source, sourceBefore);
}

// Only an object meeting an object merges, key by key and to any depth. Any other pairing, null
// included, replaces the destination value whole, so arrays are never joined.
INSTANTIATE_TEST_SUITE_P(
    Rules, MergeObjectTest,
    testing::Values(
        MergeCase{"IntoEmpty", "{}", R"({"a":{"b":"1"}})", R"({"a":{"b":"1"}})"},
        MergeCase{"ObjectsMergeRecursively", R"({"a":{"c":2,"d":{"x":1}},"k":0})",
                  R"({"a":{"b":1,"d":{"y":2}}})", R"({"a":{"b":1,"c":2,"d":{"x":1,"y":2}},"k":0})"},
        MergeCase{"ObjectReplacesArray", R"({"a":[1,2]})", R"({"a":{"b":1}})", R"({"a":{"b":1}})"},
        MergeCase{"ArrayReplacedWhole", R"({"a":[1,2,3]})", R"({"a":[9]})", R"({"a":[9]})"},
        MergeCase{"ArrayReplacesObject", R"({"a":{"b":1}})", R"({"a":[]})", R"({"a":[]})"},
        MergeCase{"TextReplacesObject", R"({"a":{"b":1}})", R"({"a":"x"})", R"({"a":"x"})"},
        MergeCase{"ObjectReplacesText", R"({"env":"x"})", R"({"env":{"A":"1"}})",
                  R"({"env":{"A":"1"}})"},
        MergeCase{"NullIsAValue", R"({"a":{"b":1}})", R"({"a":null})", R"({"a":null})"},
        MergeCase{"KeysCompareExactly", R"({"Env":{"A":"0"}})", R"({"env":{"B":"1"}})",
                  R"({"Env":{"A":"0"},"env":{"B":"1"}})"},
        MergeCase{"EmptySourceChangesNothing", R"({"a":1})", "{}", R"({"a":1})"}),
    [](const auto& tested) { return tested.param.name; });

TEST(MergeJsonTextTest, NewClaudeSettingsFileHasEightLines) {
    auto text = mergeJsonText("", claudeSettingsValues(" https://gw.example// ",
                                                       testing_support::kClaudeTestKey));
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, testing_support::kNewClaudeSettingsText);
}

// The written text sorts members by key at every level, with two-space indentation and a final
// line feed. The user's env entry stays beside the written ones and the old base URL is replaced.
// 9007199254740993, which is 2^53 + 1 and has no exact double, keeps all its digits.
TEST(MergeJsonTextTest, ClaudeSettingsKeepOtherMembers) {
    auto text = mergeJsonText(
        R"({"model":"opus","env":{"ZED_VAR":"z","ANTHROPIC_BASE_URL":"old"},"n":9007199254740993})",
        claudeSettingsValues("https://gw.example", "sk-test-0123456789"));
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text,
              "{\n"
              "  \"env\": {\n"
              "    \"ANTHROPIC_API_KEY\": \"sk-test-0123456789\",\n"
              "    \"ANTHROPIC_AUTH_TOKEN\": \"sk-test-0123456789\",\n"
              "    \"ANTHROPIC_BASE_URL\": \"https://gw.example\",\n"
              "    \"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC\": \"1\",\n"
              "    \"ZED_VAR\": \"z\"\n"
              "  },\n"
              "  \"model\": \"opus\",\n"
              "  \"n\": 9007199254740993\n"
              "}\n");
}

// The second run starts from the first run's output and its bytes must match. That covers 1.50,
// "<&>", a 21-digit integer, and the text env that the first run replaced with an object.
TEST(MergeJsonTextTest, SecondMergeIsByteIdentical) {
    const JsonValue values = claudeSettingsValues("https://gw.example", "sk-test-0123456789");
    for (const char* start : {"", R"({"a":[1.50,{"b":"<&>"}],"env":"x","big":123456789012345678901})"}) {
        auto first = mergeJsonText(start, values);
        ASSERT_TRUE(first.ok());
        auto second = mergeJsonText(*first, values);
        ASSERT_TRUE(second.ok());
        EXPECT_EQ(*second, *first);
    }
}

// A top-level array is no object to merge into, so the call fails.
TEST(MergeJsonTextTest, RefusedTextGivesError) {
    EXPECT_FALSE(mergeJsonText("[1]", JsonValue::object({{"a", "b"}})).ok());
}

}  // namespace
}  // namespace tovi
