/*
 * Tests reading JSON object text and writing it back. Most cases go through rewrite, which parses
 * and then serializes, and compare exact bytes: keys sorted by byte order, two-space indentation,
 * chosen escapes, invalid UTF-8 replaced and numbers kept or shortened. The other tests cover
 * which inputs parseJsonObjectText refuses, the kMaxJsonDepth bound and values built in code.
 */
#include "core/config/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace tovi {
namespace {

// Reads text and writes it back: the way a user's file goes through a merge.
std::string rewrite(std::string_view text) {
    auto parsed = parseJsonObjectText(text);
    EXPECT_TRUE(parsed.ok()) << text;
    // On a failed parse this returns an empty string, so the caller's byte comparison fails too
    // instead of dereferencing a failed result.
    return parsed ? serializeJson(*parsed) : std::string();
}

// The name becomes the test's suffix through the lambda at the end of the instantiation, so it may
// hold only letters, digits and underscores.
struct RewriteCase {
    const char* name;
    std::string input;
    std::string output;
};

class JsonRewriteTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(JsonRewriteTest, WritesExactBytes) {
    EXPECT_EQ(rewrite(GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Format, JsonRewriteTest,
    testing::Values(
        RewriteCase{"EmptyObject", "{}", "{}"},
        RewriteCase{"SortedByteOrder", R"({"b":1,"B":2,"a":3,"\u00e9":4,"_":5})",
                    "{\n  \"B\": 2,\n  \"_\": 5,\n  \"a\": 3,\n  \"b\": 1,\n  \"\xC3\xA9\": 4\n}"},
        RewriteCase{"Nesting",
                    R"({"o":{"z":[],"y":{},"x":[1,[true,false],{"k":null}]}})",
                    "{\n"
                    "  \"o\": {\n"
                    "    \"x\": [\n"
                    "      1,\n"
                    "      [\n"
                    "        true,\n"
                    "        false\n"
                    "      ],\n"
                    "      {\n"
                    "        \"k\": null\n"
                    "      }\n"
                    "    ],\n"
                    "    \"y\": {},\n"
                    "    \"z\": []\n"
                    "  }\n"
                    "}"},
        RewriteCase{"DuplicateKeyLaterWins", R"({"a":1,"a":{"b":2},"c":{"d":1,"d":[]}})",
                    "{\n  \"a\": {\n    \"b\": 2\n  },\n  \"c\": {\n    \"d\": []\n  }\n}"},
        RewriteCase{"Escapes",
                    R"({"s":"q\" b\\ n\n r\r t\t b\b f\f \u0001\u001f <>& \u2028\u2029 \/ \u007f é ж 😀"})",
                    "{\n  \"s\": \"q\\\" b\\\\ n\\n r\\r t\\t b\\b f\\f \\u0001\\u001f "
                    "\\u003c\\u003e\\u0026 \\u2028\\u2029 / \x7F \xC3\xA9 \xD0\xB6 "
                    "\xF0\x9F\x98\x80\"\n}"},
        RewriteCase{"EscapedKey", R"({"<k>\n":1})", "{\n  \"\\u003ck\\u003e\\n\": 1\n}"},
        RewriteCase{"InvalidUtf8InFileBecomesReplacement", "{\"s\":\"a\xFF" "b\xE2\x80\"}",
                    "{\n  \"s\": \"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\"\n}"},
        RewriteCase{"SurroundingJsonSpace", " \t\r\n{\"a\":true}\r\n\t ", "{\n  \"a\": true\n}"},
        // The grammar allows an escaped lone surrogate; it reads as U+FFFD.
        RewriteCase{"LoneSurrogateEscapes",
                    R"({"a":"x\ud800y","b":"\udc00\ud83d","c":"\ud83d\ude00","d":"\\ud800"})",
                    "{\n  \"a\": \"x\xEF\xBF\xBDy\",\n  \"b\": \"\xEF\xBF\xBD\xEF\xBF\xBD\",\n"
                    "  \"c\": \"\xF0\x9F\x98\x80\",\n  \"d\": \"\\\\ud800\"\n}"}),
    [](const auto& tested) { return tested.param.name; });

struct NumberCase {
    const char* in;
    const char* out;
};

class JsonNumberTest : public testing::TestWithParam<NumberCase> {};

// Each number is the value of key "n", so only the number text differs from the fixed one-member
// layout.
TEST_P(JsonNumberTest, KeepsValue) {
    EXPECT_EQ(rewrite(std::string("{\"n\":") + GetParam().in + "}"),
              std::string("{\n  \"n\": ") + GetParam().out + "\n}");
}

// Numbers with no fraction or exponent keep their digits at any size, except "-0", which becomes
// "0". The other forms get the shortest text that round-trips: fixed notation from 1e20 down to
// 0.000001, exponent form at 1e21 or 1e-7, and a negative zero keeps its sign as "-0.0". 1e-400
// underflows, so it is kept as written, while 1e400 is refused in RefusesWhatIsNotAJsonObject.
INSTANTIATE_TEST_SUITE_P(
    Numbers, JsonNumberTest,
    testing::Values(
        // Integers stay exactly as written, however large.
        NumberCase{"0", "0"}, NumberCase{"-0", "0"}, NumberCase{"42", "42"},
        NumberCase{"9007199254740993", "9007199254740993"},
        NumberCase{"-9223372036854775808", "-9223372036854775808"},
        NumberCase{"18446744073709551615", "18446744073709551615"},
        NumberCase{"18446744073709551616", "18446744073709551616"},
        NumberCase{"-123456789012345678901234567890", "-123456789012345678901234567890"},
        // Fractions and exponent forms: shortest round-trip text.
        NumberCase{"1.0", "1"}, NumberCase{"1.50", "1.5"}, NumberCase{"-0.0", "-0.0"}, NumberCase{"-0e5", "-0.0"},
        NumberCase{"0.1", "0.1"}, NumberCase{"3.14159", "3.14159"},
        NumberCase{"1e2", "100"}, NumberCase{"1E+2", "100"}, NumberCase{"2.5e-3", "0.0025"},
        NumberCase{"0.000001", "0.000001"}, NumberCase{"0.0000001", "1e-7"},
        NumberCase{"1.5e-7", "1.5e-7"}, NumberCase{"1e20", "100000000000000000000"},
        NumberCase{"1e21", "1e+21"}, NumberCase{"-1.25e100", "-1.25e+100"},
        NumberCase{"123456789012345678901234.5", "1.2345678901234569e+23"},
        NumberCase{"0.30000000000000004", "0.30000000000000004"},
        NumberCase{"5e-324", "5e-324"}, NumberCase{"1.7976931348623157e308", "1.7976931348623157e+308"},
        // No double holds it: kept as written rather than turned into 0.
        NumberCase{"1e-400", "1e-400"}));

// Doubles passed in by the caller get the same shortest text. Infinity has no JSON form and is
// written as null.
TEST(JsonValueTest, ShortestNumberTextOfCallerValues) {
    EXPECT_EQ(serializeJson(JsonValue(0.5)), "0.5");
    EXPECT_EQ(serializeJson(JsonValue(1e-6)), "0.000001");
    EXPECT_EQ(serializeJson(JsonValue(123456.0)), "123456");
    EXPECT_EQ(serializeJson(JsonValue(-7)), "-7");
    EXPECT_EQ(serializeJson(JsonValue(1.0 / 0.0)), "null");
}

TEST(JsonValueTest, InvalidUtf8InCallerTextIsReplaced) {
    // A lone continuation byte, a truncated sequence and an encoded surrogate.
    EXPECT_EQ(serializeJson(JsonValue("x\x80y\xE2\x82z\xED\xA0\x80")),
              "\"x\\ufffdy\\ufffd\\ufffdz\\ufffd\\ufffd\\ufffd\"");
}

// Empty text, JSON whitespace alone, the literal null with surrounding whitespace and a lone
// "\xC2\xA0" all read as an empty object.
TEST(JsonValueTest, EmptyNullAndWhiteSpaceAreEmptyObject) {
    for (const char* text : {"", " \t\r\n ", "\xC2\xA0", "null", " null\n"}) {
        auto parsed = parseJsonObjectText(text);
        ASSERT_TRUE(parsed.ok()) << text;
        EXPECT_EQ(*parsed, JsonValue::object()) << text;
    }
}

// Refused inputs include non-object top values, comments, trailing commas, a byte order mark,
// trailing text, an unclosed object, single quotes, a leading zero, an exponent too large for a
// double, a raw newline in a string, NaN and a cut-off literal.
TEST(JsonValueTest, RefusesWhatIsNotAJsonObject) {
    const char* const refused[] = {
        "[]", "[1,2]", "\"text\"", "42", "1.5", "true", "false",
        "{\"a\":1} // note", "/* note */ {\"a\":1}", "{\"a\":1,}", "{\"a\":[1,],\"b\":2}",
        "\xEF\xBB\xBF{}", "\xEF\xBB\xBF{\"a\":1}", " \xEF\xBB\xBF{}", "{\"a\":1}{}", "{\"a\":1", "{'a':1}",
        "{\"a\":01}", "{\"a\":1e400}", "{\"a\":\"x\ny\"}", "{\"a\":NaN}", "nul",
        // Only space, tab, CR and LF may stand around the value; a NUL ends no text.
        "\f{}", "{}\v", "\xC2\xA0{}", "{}\xE2\x80\xA8", "\xE3\x80\x80{}", "{}\xC2\x85"};
    for (const char* text : refused) EXPECT_FALSE(parseJsonObjectText(text).ok()) << text;
    using namespace std::string_literals;
    // These need std::string literals with the s suffix, because a const char* would end at the
    // embedded NUL and hide the bytes after it.
    for (const std::string& text : {"{\"a\": 1}\0{\"b\": 2}"s, "{\"a\": \"x\0y\"}"s, "{}\0"s})
        EXPECT_FALSE(parseJsonObjectText(text).ok());
}

TEST(JsonValueTest, NestingIsBounded) {
    // nested(d) wraps d-1 arrays in one object; for example, nested(3) is {"a":[[]]}, so the outer
    // object counts toward the depth.
    const auto nested = [](size_t depth) {
        return std::string(depth - 1, '[').insert(0, "{\"a\":") + std::string(depth - 1, ']') + "}";
    };
    auto deepest = parseJsonObjectText(nested(kMaxJsonDepth));
    ASSERT_TRUE(deepest.ok());
    // At the maximum depth, the serialized text must parse again and give an equal value.
    auto again = parseJsonObjectText(serializeJson(*deepest));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *deepest);
    EXPECT_FALSE(parseJsonObjectText(nested(kMaxJsonDepth + 1)).ok());
}

TEST(JsonValueTest, ConstructsCallerValues) {
    // Keys and values come from initializer lists. const char*, std::string, bool and int each
    // convert to a JsonValue, and output still sorts the keys.
    const JsonValue v = JsonValue::object({
        {"env", JsonValue::object({{"A", "x"}, {"B", std::string("y")}})},
        {"list", JsonValue::array({"a", JsonValue::object({{"k", true}})})},
        {"n", 3},
    });
    EXPECT_EQ(serializeJson(v),
              "{\n  \"env\": {\n    \"A\": \"x\",\n    \"B\": \"y\"\n  },\n"
              "  \"list\": [\n    \"a\",\n    {\n      \"k\": true\n    }\n  ],\n  \"n\": 3\n}");
    // find returns a pointer to the member's value, and nullptr when the key is absent.
    ASSERT_NE(v.find("env"), nullptr);
    EXPECT_EQ(v.find("env")->find("A")->asText(), "x");
    EXPECT_EQ(v.find("missing"), nullptr);
}

}  // namespace
}  // namespace tovi
