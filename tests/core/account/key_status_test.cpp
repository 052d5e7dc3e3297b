/*
 * Tests decodeKeyStatus and keyAnswerFromReply. decodeKeyStatus maps a JSON body onto
 * keyStatusResponse. It matches member names regardless of case, leaves null or absent members at
 * zero, and records whether available was given. Any body that is not a single object with
 * correctly typed members fails as a whole with kUnknownReplyText. keyAnswerFromReply combines the
 * HTTP status with that decoding to give either the record or text for the user, plus whether the
 * gateway refused the key itself.
 */
#include "core/account/key_status.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

TEST(DecodeKeyStatusTest, ReadsEveryMember) {
    const auto r = decodeKeyStatus(R"({"ok":true,"name":"Иван","status":"active","quota":50,
        "quota_used":12.5,"available":37.5,"unlimited":false,"expires_at":"2030-01-02T03:04:05Z",
        "message":"","extra":{"nested":[1,2]}})");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->OK);
    EXPECT_EQ(r->Name, "Иван");
    EXPECT_EQ(r->Status, "active");
    EXPECT_EQ(r->Quota, 50);
    EXPECT_EQ(r->QuotaUsed, 12.5);
    EXPECT_EQ(r->Available, 37.5);
    EXPECT_FALSE(r->Unlimited);
    EXPECT_EQ(r->ExpiresAt, "2030-01-02T03:04:05Z");
}

TEST(DecodeKeyStatusTest, MatchesNamesInAnyCaseAndPrefersTheExactOne) {
    auto r = decodeKeyStatus(R"({"OK":true,"Name":"a","QUOTA_USED":3,"Expires_At":"x"})");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->OK);
    EXPECT_EQ(r->Name, "a");
    EXPECT_EQ(r->QuotaUsed, 3);
    EXPECT_EQ(r->ExpiresAt, "x");

    // The exact spelling wins wherever it stands; among other spellings the last one wins.
    r = decodeKeyStatus(R"({"name":"exact","NAME":"upper","Name":"title"})");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->Name, "exact");
    r = decodeKeyStatus(R"({"NAME":"upper","Name":"title"})");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->Name, "title");
}

TEST(DecodeKeyStatusTest, LeavesAbsentAndNullMembersAtZero) {
    const auto r = decodeKeyStatus(
        R"({"ok":null,"name":null,"quota":null,"unlimited":null,"message":null})");
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->OK);
    EXPECT_EQ(r->Name, "");
    EXPECT_EQ(r->Quota, 0);
    EXPECT_FALSE(r->Unlimited);
    EXPECT_EQ(r->Message, "");
}

// AvailableGiven separates a real zero or negative balance from a missing one. null counts as not
// given, and an exactly spelled member still counts after a null under another spelling.
TEST(DecodeKeyStatusTest, TellsWhetherABalanceWasGiven) {
    struct Case {
        const char* body;
        bool given;
    };
    const Case cases[] = {
        {R"({"ok":true,"available":0})", true},
        {R"({"ok":true,"available":-2.5})", true},
        {R"({"ok":true,"AVAILABLE":3})", true},
        {R"({"ok":true,"available":null})", false},
        {R"({"ok":true,"Available":null,"available":1})", true},
        {R"({"ok":true,"quota":10})", false},
    };
    for (const Case& c : cases) {
        const auto r = decodeKeyStatus(c.body);
        ASSERT_TRUE(r.ok()) << c.body;
        EXPECT_EQ(r->AvailableGiven, c.given) << c.body;
    }
}

class UnreadableReplyTest : public testing::TestWithParam<const char*> {};

TEST_P(UnreadableReplyTest, FailsWholly) {
    const auto r = decodeKeyStatus(GetParam());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text, kUnknownReplyText);
}

// Each body breaks a different rule: not JSON, not an object, truncated or followed by more text,
// a member of the wrong JSON type, or a number beyond double range. The wrong-type cases include 1
// for a boolean, a string for a number, and a bad value under another spelling of a name that is
// also given correctly.
INSTANTIATE_TEST_SUITE_P(
    Bodies, UnreadableReplyTest,
    testing::Values("", "   ", "<html><body>401</body></html>", "[]", "null", "\"ok\"", "42",
                    R"({"ok":true)", R"({"ok":true} {})", R"({"quota":"10"})",
                    R"({"ok":"true"})", R"({"ok":1})", R"({"name":5})", R"({"Quota":"1"})",
                    R"({"available":1e999})", R"({"ok":true,"OK":"yes"})"));

struct ReplyCase {
    int status;
    const char* body;
    const char* error;  // nullptr: the record comes back
    bool refused;       // the gateway declined the key itself
};

class KeyAnswerFromReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(KeyAnswerFromReplyTest, GivesRecordOrUserTextAndTellsARefusal) {
    const ReplyCase& c = GetParam();
    const KeyAnswer a = keyAnswerFromReply(c.status, c.body);
    if (!c.error) {
        ASSERT_TRUE(a.reply.ok()) << a.reply.error().text;
        EXPECT_TRUE(a.reply->OK);
    } else {
        ASSERT_FALSE(a.reply.ok());
        EXPECT_EQ(a.reply.error().text, c.error);
    }
    EXPECT_EQ(a.refused, c.refused);
}

// A 2xx body with ok true returns the record. ok false, or 401 and 403 with a readable body, is a
// refusal whose text is the message, else a status text or kKeyRefusedText. Other statuses, 3xx
// included, give the message or a text naming the status, without a refusal. An unreadable body
// gives kUnknownReplyText and is not a refusal.
INSTANTIATE_TEST_SUITE_P(
    Replies, KeyAnswerFromReplyTest,
    testing::Values(ReplyCase{200, R"({"ok":true})", nullptr, false},
                    ReplyCase{204, R"({"ok":true,"message":"hi"})", nullptr, false},
                    ReplyCase{200, R"({"ok":false})", "сервер вернул ошибку 200", true},
                    ReplyCase{200, R"({"ok":false,"message":"ключ истёк"})", "ключ истёк", true},
                    ReplyCase{401, "{}", kKeyRefusedText, true},
                    ReplyCase{401, R"({"ok":true})", kKeyRefusedText, true},
                    ReplyCase{403, R"({"message":"ключ отключён"})", "ключ отключён", true},
                    ReplyCase{401, "<html>Unauthorized</html>", kUnknownReplyText, false},
                    ReplyCase{500, R"({"message":"внутренняя ошибка"})", "внутренняя ошибка",
                              false},
                    ReplyCase{502, "{}", "сервер вернул ошибку 502", false},
                    ReplyCase{429, R"({"message":"слишком часто"})", "слишком часто", false},
                    ReplyCase{404, "{}", "сервер вернул ошибку 404", false},
                    ReplyCase{302, R"({"ok":true})", "сервер вернул ошибку 302", false},
                    ReplyCase{500, "Internal Server Error", kUnknownReplyText, false}));

}  // namespace
}  // namespace tovi
