/*
 * Parametrised cases for keyForAgents, which chooses the key handed to agents from the box text,
 * the stored key and the gateway's past answers. Each case replays its exchanges oldest first into
 * a KeyRefusals, then expects either the key or an exact error text. In every row that succeeds,
 * the key given is the stored one, and the box must be blank or hold that key after trimming. The
 * latest refusal or acceptance of a key decides, and silence or server failures leave an earlier
 * refusal standing.
 */
#include "core/account/agent_key.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovi {
namespace {

constexpr char kStored[] = "tovi-stored-key-0001";
constexpr char kOther[] = "tovi-other-key-0002";
constexpr char kDisabled[] = R"({"ok":false,"message":"ключ отключён продавцом"})";
constexpr char kAccepted[] = R"({"ok":true})";

// One exchange about a key: the reply's status and body, or no answer at all (status 0).
struct Exchange {
    const char* key;
    int status;
    const char* body;
};

// box is the text typed in the field and stored is the saved key. A null key means the call must
// fail with exactly error.
struct AgentKeyCase {
    const char* name;
    const char* box;
    const char* stored;
    std::vector<Exchange> heard;  // oldest first
    const char* key;              // the key agents get; nullptr: refused with error
    const char* error;
};

class KeyForAgentsTest : public testing::TestWithParam<AgentKeyCase> {};

TEST_P(KeyForAgentsTest, GivesTheStoredKeyUnlessTheGatewayRefusedIt) {
    const AgentKeyCase& c = GetParam();
    KeyRefusals refusals;
    for (const Exchange& e : c.heard) {
        // Status 0 carries no reply, so it is recorded as a connection error instead of being
        // parsed. The rows show such an answer neither refuses a key nor clears a refusal.
        refusals.note(e.key, e.status == 0 ? KeyAnswer{Error{kNoConnectionText}}
                                           : keyAnswerFromReply(e.status, e.body));
    }
    const Result<std::string> got = keyForAgents(c.box, c.stored, refusals);
    if (c.key) {
        ASSERT_TRUE(got.ok()) << got.error().text;
        EXPECT_EQ(*got, c.key);
    } else {
        // The streamed value is evaluated only when the assertion fails, that is when got does
        // hold a key, so the dereference is valid there.
        ASSERT_FALSE(got.ok()) << *got;
        EXPECT_EQ(got.error().text, c.error);
    }
}

// The gateway's message follows a fixed prefix. A refusal without a message uses a generic phrase
// instead, as StoredKeyRefusedWithoutWords shows.
constexpr char kRefusedBySeller[] = "Шлюз отклонил этот ключ: ключ отключён продавцом";

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyForAgentsTest,
    testing::Values(
        AgentKeyCase{"NothingAnywhere", "", "", {}, nullptr, kConnectKeyFirstText},
        AgentKeyCase{"BlankBoxTakesTheStoredKey", " \t", kStored, {}, kStored, nullptr},
        AgentKeyCase{
            "BoxHoldsTheStoredKey", "  tovi-stored-key-0001 ", kStored, {}, kStored, nullptr},
        AgentKeyCase{"BoxHoldsAnotherKey", kOther, kStored, {}, nullptr, kConnectKeyFirstText},
        AgentKeyCase{"BoxHoldsAShortKey", "short", kStored, {}, nullptr, kConnectKeyFirstText},
        AgentKeyCase{"AnotherKeyAcceptedButNotStored",
                     kOther,
                     kStored,
                     {{kOther, 200, kAccepted}},
                     nullptr,
                     kConnectKeyFirstText},
        AgentKeyCase{"StoredKeyDisabled",
                     kStored,
                     kStored,
                     {{kStored, 401, kDisabled}},
                     nullptr,
                     kRefusedBySeller},
        AgentKeyCase{"StoredKeyDisabledBlankBox",
                     "",
                     kStored,
                     {{kStored, 403, kDisabled}},
                     nullptr,
                     kRefusedBySeller},
        AgentKeyCase{"StoredKeyRefusedWithoutWords",
                     "",
                     kStored,
                     {{kStored, 401, "{}"}},
                     nullptr,
                     "Шлюз отклонил этот ключ: неверный или отключённый ключ"},
        AgentKeyCase{
            "StoredKeyNotOk", "", kStored, {{kStored, 200, kDisabled}}, nullptr, kRefusedBySeller},
        AgentKeyCase{"StoredKeyWithoutAnswer", "", kStored, {{kStored, 0, ""}}, kStored, nullptr},
        AgentKeyCase{"StoredKeyServerFailure",
                     "",
                     kStored,
                     {{kStored, 500, R"({"message":"сбой"})"}, {kStored, 502, "<html>"}},
                     kStored,
                     nullptr},
        AgentKeyCase{"RefusalOutlivesALaterSilence",
                     "",
                     kStored,
                     {{kStored, 401, kDisabled}, {kStored, 0, ""}, {kStored, 503, "{}"}},
                     nullptr,
                     kRefusedBySeller},
        AgentKeyCase{"StoredKeyAcceptedAgain",
                     "",
                     kStored,
                     {{kStored, 401, kDisabled}, {kStored, 200, kAccepted}},
                     kStored,
                     nullptr},
        AgentKeyCase{"LatestRefusalWordsCount",
                     "",
                     kStored,
                     {{kStored, 401, kDisabled}, {kStored, 403, R"({"message":"срок истёк"})"}},
                     nullptr,
                     "Шлюз отклонил этот ключ: срок истёк"},
        AgentKeyCase{"TypedKeyRefused",
                     kOther,
                     kStored,
                     {{kOther, 401, kDisabled}},
                     nullptr,
                     kRefusedBySeller},
        AgentKeyCase{"AnotherKeysRefusalLeavesTheStoredKey",
                     "",
                     kStored,
                     {{kOther, 401, kDisabled}},
                     kStored,
                     nullptr},
        AgentKeyCase{"RefusedKeyThenStored",
                     kOther,
                     kOther,
                     {{kOther, 401, kDisabled}, {kOther, 200, kAccepted}},
                     kOther,
                     nullptr}),
    [](const testing::TestParamInfo<AgentKeyCase>& tested) {
        // Case names become test names, so each must be unique and consist only of letters, digits
        // and underscores.
        return std::string(tested.param.name);
    });

}  // namespace
}  // namespace tovi
