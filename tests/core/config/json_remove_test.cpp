// Disconnecting the agents' JSON files: what connect wrote goes, the user's values
// that connect replaced come back from the original, and what the user changed since
// stays. Each case connects over a user file, may change the result the way a user
// would, and disconnects.
#include "core/config/json_remove.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../../tools/writers_by_name.h"
#include "core/config/json_object_merge.h"
#include "core/config/json_value.h"

namespace tovi {
namespace {

// Not the default gateway: a development override must be undone as well.
constexpr char kRoot[] = "https://gw.example/";
// The stored key that kOurs carries; the cases whose originals hold this exact key show that such
// an original gives nothing back.
constexpr char kKey[] = "tk-live-0123456789abcdef";
constexpr char kProfileID[] = "00000000-0000-4000-8000-000000f0a001";

// Runs the named writer from the shared table over text with the given gateway and key. A failed
// write records a test failure and yields an empty string, so the caller's later checks fail
// instead of reading an error result as text.
std::string connect(const std::string& writer, const std::string& text,
                    const std::string& root = kRoot, const std::string& key = kKey) {
    auto written = testing_writers::writersByName().at(writer)(text, root, key);
    EXPECT_TRUE(written.ok()) << written.error().text;
    return written.ok() ? *written : std::string();
}

// What the agents layer passes: the gateway in use and the stored key.
const OurSettings kOurs{{kRoot}, {kKey}};

// The remover always gets kOurs, the gateway and key of kRoot and kKey, whatever gateway and key
// the text was connected with.
Result<DisconnectedFile> disconnect(const std::string& writer, const std::string& text,
                                    const OriginalFile& original) {
    return testing_writers::removersByName().at(writer)(text, original, kOurs);
}

// Expected values are written compactly. Parsing and serializing them gives the writer's own
// layout with its final line feed, so the remover's output can be compared as text.
std::string indented(const std::string& json) {
    auto value = parseJsonObjectText(json);
    EXPECT_TRUE(value.ok()) << json;
    return value.ok() ? serializeJson(*value) + "\n" : std::string();
}

// The six writer names the tests below loop over; the mode-file name has no entry in the shared
// tables, so connectAny and removerOf handle it.
const char* const kJsonWriters[] = {"claude-settings", "codex-auth",     "openclaw-json",
                                    "claude-mode",     "claude-profile", "claude-library-meta"};

// The Claude Desktop configuration file has no writer of its own in the shared table:
// it gets {"deploymentMode": "3p"} merged in.
std::string connectAny(const std::string& writer, const std::string& text,
                       const std::string& root = kRoot, const std::string& key = kKey) {
    // Every other name runs the shared writer; the mode file ignores root and key.
    if (writer != "claude-mode") return connect(writer, text, root, key);
    // Merging sets deploymentMode to "3p" whatever it held, and the file's other members stay.
    auto written = mergeJsonText(text, JsonValue::object({{"deploymentMode", "3p"}}));
    EXPECT_TRUE(written.ok());
    return written.ok() ? *written : std::string();
}

SettingsRemover removerOf(const std::string& writer) {
    // The mode file's remover is called by its function name; every other one comes from the
    // shared table.
    if (writer == "claude-mode") return removeClaudeDesktopMode;
    return testing_writers::removersByName().at(writer);
}

// disconnect for any of the six names, with the same kOurs.
Result<DisconnectedFile> disconnectAny(const std::string& writer, const std::string& text,
                                       const OriginalFile& original) {
    return removerOf(writer)(text, original, kOurs);
}

// Nothing changed between connect and disconnect: the original's bytes come back,
// whatever their form (the writer rewrites the file in its own form).
TEST(JsonRemove, NothingChangedGivesTheOriginalBytes) {
    const std::string common[] = {
        "",
        "{}",
        " \n",
        "null",
        "{\"theme\": \"dark\", \"n\": 1.50, \"big\": 123456789012345678901}",
        "{\n    \"theme\": \"dark\",\n    \"list\": [1, 2]\n}\n",
        "{\r\n\t\"theme\": \"dark\",\r\n\t\"x y\": {\"a\": null}\r\n}\r\n",
        "{\"z\": 1, \"a\": {\"b\": \"\\u00e9\"}}  \n",
    };
    // Originals that already hold values on the names a writer manages: another provider's address
    // and key, a fixed value set otherwise, members of the wrong type, empty objects or lists, and
    // an entry carrying the id connect itself uses. Connect replaces these, so the remover must
    // bring each back exactly.
    const std::pair<const char*, std::string> ownValues[] = {
        {"claude-settings",
         R"({"env": {"ANTHROPIC_BASE_URL": "https://other.example", "ANTHROPIC_API_KEY": "sk-own",
                     "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "0", "OTHER": "1"}})"},
        {"claude-settings", R"({"env": "x", "permissions": {"allow": ["Bash"]}})"},
        {"claude-settings", R"({"env": {}})"},
        {"codex-auth", R"({"OPENAI_API_KEY": "sk-own", "tokens": {"id": "x"}})"},
        {"codex-auth", R"({"OPENAI_API_KEY": null})"},
        {"openclaw-json", R"({"providers": {}, "theme": "dark"})"},
        {"openclaw-json", R"({"providers": {"tovihub": {"baseUrl": "https://old/v1"}}})"},
        {"openclaw-json", R"({"models": "x", "agents": {"defaults": {"model": "gpt-4"}}})"},
        {"openclaw-json",
         R"({"models": {"mode": "replace", "providers": {"other": {"api": "x"}}},
             "agents": {"defaults": {"model": {"primary": "other/m", "fallbacks": ["a"]}, "x": 1}}})"},
        {"openclaw-json", R"({"agents": {"defaults": {}}})"},
        {"claude-mode", R"({"deploymentMode": "1p", "mcpServers": {}})"},
        {"claude-mode", R"({"deploymentMode": "3p"})"},
        {"claude-profile", R"({"modelMappings": {"a": "b"}, "inferenceModels": "x"})"},
        {"claude-profile",
         R"({"inferenceProvider": "gateway", "inferenceGatewayBaseUrl": "https://other.example"})"},
        {"claude-library-meta", R"({"entries": "broken"})"},
        {"claude-library-meta", R"({"entries": []})"},
        {"claude-library-meta", R"({"appliedId": "x", "entries": [{"id": "x", "name": "mine"}]})"},
        {"claude-library-meta",
         R"({"entries": [{"id": "00000000-0000-4000-8000-000000f0a001", "name": "old"}]})"},
    };
    // Connecting twice shows that a repeated connect does not look like a user's edit to the
    // remover. connectedOver is kept apart from original so the byte-order-mark case can connect
    // over the text without the mark while the original keeps it.
    auto check = [](const std::string& writer, const std::string& original,
                    const std::string& connectedOver) {
        SCOPED_TRACE(writer + ": " + original);
        const std::string current = connectAny(writer, connectAny(writer, connectedOver));
        auto back = disconnectAny(writer, current, OriginalFile::present(original));
        // The remover must neither fail nor ask to delete the file.
        ASSERT_TRUE(back.ok()) << back.error().text;
        EXPECT_FALSE(back->remove);
        EXPECT_EQ(back->text, original);
    };
    // Each writer is run over every common original, whatever members it manages.
    for (const char* writer : kJsonWriters) {
        for (const std::string& original : common) check(writer, original, original);
        // A byte-order mark the writer does not read: the user's agent wrote the file
        // again without it before connecting.
        check(writer, "\xEF\xBB\xBF{\"theme\": \"dark\"}", "{\"theme\": \"dark\"}");
    }
    // Values on one writer's names are tried with that writer only.
    for (const auto& [writer, original] : ownValues) check(writer, original, original);
}

// One connect, an optional user edit and a disconnect, with the result expected from them.
struct RemoveCase {
    const char* name;
    const char* writer;
    // present passes the original's text, absent says there was no file before connect, and
    // unknown gives the remover no original at all.
    OriginalFile::State state;
    // The original's text, or for an unknown original the text connect was run on.
    std::string original;
    // What the user merged into the connected file afterwards ("" for nothing).
    std::string edit;
    // The result's value (written in the writer's form), or nullptr for a deleted file.
    const char* expected;
};

using State = OriginalFile::State;

class JsonRemoveTest : public testing::TestWithParam<RemoveCase> {};

// Connect runs over original (over the empty text for an absent file), and the edit is merged in
// as a user would. The remover then gets an OriginalFile built from state. A nullptr expected
// means the file is to be deleted; anything else means the exact text in the writer's form.
TEST_P(JsonRemoveTest, RemovesOursKeepsTheUsersAndBringsBackWhatConnectReplaced) {
    const RemoveCase& c = GetParam();
    std::string current = connectAny(c.writer, c.original);
    if (!c.edit.empty()) {
        // Every edit in the table is a valid object, so its parse result is taken directly.
        auto edited = mergeJsonText(current, *parseJsonObjectText(c.edit));
        ASSERT_TRUE(edited.ok());
        current = *edited;
    }
    // For unknown, original served only as the text connect ran on; the remover is not given it.
    const OriginalFile original = c.state == State::present  ? OriginalFile::present(c.original)
                                  : c.state == State::absent ? OriginalFile::absent()
                                                             : OriginalFile::unknown();
    auto back = disconnectAny(c.writer, current, original);
    ASSERT_TRUE(back.ok()) << back.error().text;
    if (!c.expected) {
        // On deletion the text is printed only to show what would have been kept.
        EXPECT_TRUE(back->remove) << back->text;
        return;
    }
    // Any other expectation keeps the file, its bytes equal to the expected value laid out by
    // indented.
    EXPECT_FALSE(back->remove);
    EXPECT_EQ(back->text, indented(c.expected));
}

// An original that an earlier connect wrote, with another key.
std::string connectedBefore(const std::string& writer, const std::string& text) {
    // Uses a gateway and key other than kOurs. The cases built on it show that the remover still
    // takes these values for ours, so an original written by an earlier connect gives none of them
    // back.
    return connect(writer, text, "https://api.tovihub.ru", "tk-old-0123456789abcdef");
}

// Worked example, the first case: the original has env OTHER and theme, and the user then adds env
// MINE and model. Disconnect drops the env entries connect wrote and keeps all four of the user's.
// Other rules traced here: a managed value the user changed after connect stays, and an original
// holding our key gives that key nothing back. A created file goes unless the user added to it,
// and an unknown original only has ours stripped, with nothing restored.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRemoveTest,
    testing::Values(
        // Claude Code settings.json.
        RemoveCase{"ClaudeEditsAfterConnectStay", "claude-settings", State::present,
                   R"({"env": {"OTHER": "1"}, "theme": "dark"})",
                   R"({"env": {"MINE": "2"}, "model": "opus"})",
                   R"({"env": {"MINE": "2", "OTHER": "1"}, "model": "opus", "theme": "dark"})"},
        RemoveCase{"ClaudeOwnProviderComesBack", "claude-settings", State::present,
                   R"({"env": {"ANTHROPIC_BASE_URL": "https://other.example",
                               "ANTHROPIC_API_KEY": "sk-own"}})",
                   R"({"theme": "light"})",
                   R"({"env": {"ANTHROPIC_BASE_URL": "https://other.example",
                               "ANTHROPIC_API_KEY": "sk-own"}, "theme": "light"})"},
        RemoveCase{"ClaudeChangedTrafficSettingStays", "claude-settings", State::present,
                   R"({"env": {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "2"}})",
                   R"({"env": {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "0"}})",
                   R"({"env": {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "0"}})"},
        RemoveCase{"ClaudeEnvThatWasNoObjectComesBack", "claude-settings", State::present,
                   R"({"env": "x", "a": 1})", R"({"b": 2})", R"({"env": "x", "a": 1, "b": 2})"},
        RemoveCase{"ClaudeEnvTheUserFilledStays", "claude-settings", State::present,
                   R"({"env": "x", "a": 1})", R"({"env": {"MINE": "1"}})",
                   R"({"env": {"MINE": "1"}, "a": 1})"},
        RemoveCase{"ClaudeEmptyEnvOfTheUserStays", "claude-settings", State::present,
                   R"({"env": {}})", R"({"a": 1})", R"({"env": {}, "a": 1})"},
        RemoveCase{"ClaudeCreatedFileGoes", "claude-settings", State::absent, "", "", nullptr},
        RemoveCase{"ClaudeCreatedFileWithUserEditsStays", "claude-settings", State::absent, "",
                   R"({"theme": "dark"})", R"({"theme": "dark"})"},
        RemoveCase{"ClaudeUnknownOriginalOnlyStripped", "claude-settings", State::unknown,
                   R"({"env": {"ANTHROPIC_API_KEY": "sk-own", "OTHER": "1"}})", "",
                   R"({"env": {"OTHER": "1"}})"},
        RemoveCase{"ClaudeUnknownOriginalEmptyEnvGoes", "claude-settings", State::unknown, "{}", "",
                   "{}"},
        RemoveCase{"ClaudeOriginalConnectedBeforeGivesNothing", "claude-settings", State::present,
                   connectedBefore("claude-settings", R"({"env": {"OTHER": "1"}})"),
                   R"({"theme": "t"})", R"({"env": {"OTHER": "1"}, "theme": "t"})"},
        // An address or key the user set after connecting is the user's; a key beside
        // our address is ours, whichever key it is.
        RemoveCase{"ClaudeOwnProviderSetAfterConnectStays", "claude-settings", State::present, "{}",
                   R"({"env": {"ANTHROPIC_BASE_URL": "https://mine.example",
                               "ANTHROPIC_AUTH_TOKEN": "sk-mine"}})",
                   R"({"env": {"ANTHROPIC_AUTH_TOKEN": "sk-mine",
                               "ANTHROPIC_BASE_URL": "https://mine.example"}})"},
        RemoveCase{"ClaudeOtherKeyBesideOurAddressGoes", "claude-settings", State::unknown,
                   R"({"env": {"OTHER": "1"}})", R"({"env": {"ANTHROPIC_AUTH_TOKEN": "tk-new"}})",
                   R"({"env": {"OTHER": "1"}})"},
        RemoveCase{"ClaudeOriginalWithOurKeyGivesNothing", "claude-settings", State::present,
                   R"({"env": {"ANTHROPIC_API_KEY": "tk-live-0123456789abcdef"}})",
                   R"({"theme": "t"})", R"({"theme": "t"})"},
        // Codex auth.json.
        RemoveCase{"CodexOwnKeyComesBack", "codex-auth", State::present,
                   R"({"OPENAI_API_KEY": "sk-own", "tokens": {"id": "x"}})",
                   R"({"last_refresh": "2026-12-01"})",
                   R"({"OPENAI_API_KEY": "sk-own", "last_refresh": "2026-12-01",
                       "tokens": {"id": "x"}})"},
        RemoveCase{"CodexCreatedFileGoes", "codex-auth", State::absent, "", "", nullptr},
        RemoveCase{"CodexUnknownOriginalOnlyStripped", "codex-auth", State::unknown,
                   R"({"OPENAI_API_KEY": "sk-own", "tokens": {}})", "", R"({"tokens": {}})"},
        RemoveCase{"CodexKeySetAfterConnectStays", "codex-auth", State::present,
                   R"({"OPENAI_API_KEY": "sk-old"})", R"({"OPENAI_API_KEY": "sk-new"})",
                   R"({"OPENAI_API_KEY": "sk-new"})"},
        RemoveCase{"CodexOriginalWithOurKeyGivesNothing", "codex-auth", State::present,
                   R"({"OPENAI_API_KEY": "tk-live-0123456789abcdef"})", R"({"x": 1})",
                   R"({"x": 1})"},
        // OpenClaw openclaw.json.
        RemoveCase{"OpenClawOwnModeAndModelComeBack", "openclaw-json", State::present,
                   R"({"models": {"mode": "replace", "providers": {"other": {"api": "x"}}},
                       "agents": {"defaults": {"model": {"primary": "other/m",
                                                         "fallbacks": ["a"]}}}})",
                   R"({"theme": "dark"})",
                   R"({"models": {"mode": "replace", "providers": {"other": {"api": "x"}}},
                       "agents": {"defaults": {"model": {"primary": "other/m",
                                                         "fallbacks": ["a"]}}},
                       "theme": "dark"})"},
        RemoveCase{"OpenClawModelAsTextComesBack", "openclaw-json", State::present,
                   R"({"agents": {"defaults": {"model": "gpt-4"}}, "models": "x"})", R"({"x": 1})",
                   R"({"agents": {"defaults": {"model": "gpt-4"}}, "models": "x", "x": 1})"},
        RemoveCase{"OpenClawChangedModeStays", "openclaw-json", State::present, "{}",
                   R"({"models": {"mode": "replace"}})", R"({"models": {"mode": "replace"}})"},
        RemoveCase{"OpenClawChangedPrimaryModelStays", "openclaw-json", State::present,
                   R"({"agents": {"defaults": {"model": {"primary": "old/m"}}}})",
                   R"({"agents": {"defaults": {"model": {"primary": "other/m"}}}})",
                   R"({"agents": {"defaults": {"model": {"primary": "other/m"}}}})"},
        RemoveCase{"OpenClawUsersProviderNextToOursStays", "openclaw-json", State::present, "{}",
                   R"({"models": {"providers": {"mine": {"api": "y"}}}})",
                   R"({"models": {"providers": {"mine": {"api": "y"}}}})"},
        RemoveCase{"OpenClawDroppedTopLevelProvidersStaysAway", "openclaw-json", State::present,
                   R"({"providers": {}, "theme": "a"})", R"({"theme": "b"})", R"({"theme": "b"})"},
        RemoveCase{"OpenClawCreatedFileGoes", "openclaw-json", State::absent, "", "", nullptr},
        RemoveCase{"OpenClawUnknownOriginalOnlyStripped", "openclaw-json", State::unknown,
                   R"({"agents": {"defaults": {"model": {"primary": "old",
                                                         "fallbacks": ["a"]}}}})",
                   "", R"({"agents": {"defaults": {"model": {"fallbacks": ["a"]}}}})"},
        RemoveCase{"OpenClawOriginalConnectedBeforeGivesNothing", "openclaw-json", State::present,
                   connectedBefore("openclaw-json", R"({"theme": "a"})"), R"({"x": 1})",
                   R"({"theme": "a", "x": 1})"},
        // claude_desktop_config.json.
        RemoveCase{"DesktopOwnModeComesBack", "claude-mode", State::present,
                   R"({"deploymentMode": "1p", "mcpServers": {}})", R"({"x": 1})",
                   R"({"deploymentMode": "1p", "mcpServers": {}, "x": 1})"},
        RemoveCase{"DesktopOwnThirdPartyModeComesBack", "claude-mode", State::present,
                   R"({"deploymentMode": "3p"})", R"({"x": 1})",
                   R"({"deploymentMode": "3p", "x": 1})"},
        RemoveCase{"DesktopChangedModeStays", "claude-mode", State::present, "{}",
                   R"({"deploymentMode": "1p"})", R"({"deploymentMode": "1p"})"},
        RemoveCase{"DesktopCreatedFileGoes", "claude-mode", State::absent, "", "", nullptr},
        RemoveCase{"DesktopUnknownOriginalOnlyStripped", "claude-mode", State::unknown,
                   R"({"deploymentMode": "1p", "mcpServers": {}})", "", R"({"mcpServers": {}})"},
        // The gateway profile.
        RemoveCase{"ProfileCreatedGoes", "claude-profile", State::absent, "", "", nullptr},
        RemoveCase{"ProfileOfUnknownOriginGoes", "claude-profile", State::unknown, "{}", "",
                   nullptr},
        // What the user added or changed after connecting stays, whatever the original.
        RemoveCase{"ProfileOfUnknownOriginKeepsTheUsersEdits", "claude-profile", State::unknown,
                   R"({"other": 1})", R"({"x": 1, "inferenceGatewayAuthScheme": "x-api-key"})",
                   R"({"inferenceGatewayAuthScheme": "x-api-key", "other": 1, "x": 1})"},
        RemoveCase{"ProfileCreatedThenEditedKeepsTheUsersEdits", "claude-profile", State::absent,
                   "", R"({"inferenceModels": ["mine"]})", R"({"inferenceModels": ["mine"]})"},
        RemoveCase{"ProfileOfAnEarlierConnectKeepsOnlyTheUsersEdits", "claude-profile",
                   State::present,
                   R"({"inferenceProvider": "gateway", "modelMappings": {"a": "b"},
                       "inferenceGatewayBaseUrl": "https://api.tovihub.ru", "other": 1})",
                   R"({"x": 1})", R"({"other": 1, "x": 1})"},
        // Pointed at the user's own gateway: nothing in it is ours any more.
        RemoveCase{"ProfileOfTheUsersGatewayStays", "claude-profile", State::unknown, "{}",
                   R"({"inferenceGatewayBaseUrl": "https://mine.example",
                       "inferenceGatewayApiKey": "sk-mine"})",
                   R"({"coworkEgressAllowedHosts": ["*"], "inferenceGatewayApiKey": "sk-mine",
                       "inferenceGatewayAuthScheme": "bearer",
                       "inferenceGatewayBaseUrl": "https://mine.example",
                       "inferenceModels": ["claude-sonnet-4-6", "claude-opus-4-7",
                                           "claude-haiku-4-5", "claude-opus-4-6"],
                       "inferenceProvider": "gateway"})"},
        RemoveCase{"ProfileChangedSchemeStays", "claude-profile", State::present,
                   R"({"inferenceGatewayBaseUrl": "https://api.tovihub.ru"})",
                   R"({"inferenceGatewayAuthScheme": "x-api-key"})",
                   R"({"inferenceGatewayAuthScheme": "x-api-key"})"},
        // The library's _meta.json.
        RemoveCase{"MetaOwnAppliedConfigurationComesBack", "claude-library-meta", State::present,
                   R"({"appliedId": "x", "entries": [{"id": "x", "name": "mine"}]})",
                   R"({"other": 1})",
                   R"({"appliedId": "x", "entries": [{"id": "x", "name": "mine"}], "other": 1})"},
        RemoveCase{"MetaConfigurationAppliedAfterConnectStays", "claude-library-meta",
                   State::present, "{}", R"({"appliedId": "y"})", R"({"appliedId": "y"})"},
        RemoveCase{"MetaEntriesThatWereNoListComeBack", "claude-library-meta", State::present,
                   R"({"entries": "broken"})", R"({"z": 1})", R"({"entries": "broken", "z": 1})"},
        RemoveCase{"MetaEmptyListOfTheUserStays", "claude-library-meta", State::present,
                   R"({"entries": []})", R"({"z": 1})", R"({"entries": [], "z": 1})"},
        RemoveCase{"MetaCreatedFileGoes", "claude-library-meta", State::absent, "", "", nullptr},
        RemoveCase{"MetaUnknownOriginalOnlyStripped", "claude-library-meta", State::unknown,
                   R"({"appliedId": "x", "entries": [{"id": "x"}]})", "",
                   R"({"entries": [{"id": "x"}]})"},
        RemoveCase{"MetaOriginalConnectedBeforeGivesNothing", "claude-library-meta", State::present,
                   R"({"appliedId": "00000000-0000-4000-8000-000000f0a001",
                       "entries": [{"id": "00000000-0000-4000-8000-000000f0a001"},
                                   {"id": "x"}]})",
                   R"({"z": 1})", R"({"entries": [{"id": "x"}], "z": 1})"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A text the writer would not read, or keeps as it is, is refused with the writer's
// own error, and nothing is written.
TEST(JsonRemove, RefusesWhatTheWriterRefuses) {
    // Six texts that no writer reads as an object go to every writer: a top-level array, a stray
    // comma, a leading byte-order mark, trailing text, a string and a trailing comma. Three
    // top-level providers members holding the user's entries go to the one writer that refuses
    // them.
    std::vector<std::pair<std::string, std::string>> cases;
    for (const char* text : {"[1]", "{,}", "\xEF\xBB\xBF{}", "{} x", "\"text\"", "{\"a\": 1,}"})
        for (const char* writer : kJsonWriters) cases.emplace_back(writer, text);
    // OpenClaw does not start with a top-level "providers" that holds the user's entries.
    for (const char* text : {R"({"providers": {"other": {}}})", R"({"providers": ["x"]})",
                             R"({"providers": {"tovihub": {}, "other": {}}, "models": {}})"})
        cases.emplace_back("openclaw-json", text);
    for (const auto& [writer, text] : cases) {
        SCOPED_TRACE(writer + ": " + text);
        // First it is confirmed that connecting refuses the text; the mode file goes through the
        // same merge that connectAny uses.
        auto written = writer == "claude-mode"
                           ? mergeJsonText(text, JsonValue::object({{"deploymentMode", "3p"}}))
                           : testing_writers::writersByName().at(writer)(text, kRoot, kKey);
        ASSERT_FALSE(written.ok());
        // With any kind of original, even a readable "{}", the remover fails with the writer's
        // exact message and code, so one refusal reads the same on connect and disconnect.
        for (const OriginalFile& original :
             {OriginalFile::present("{}"), OriginalFile::absent(), OriginalFile::unknown()}) {
            auto back = disconnectAny(writer, text, original);
            ASSERT_FALSE(back.ok());
            EXPECT_EQ(back.error().text, written.error().text);
            EXPECT_EQ(back.error().code, written.error().code);
        }
    }
}

// A text that holds nothing of ours is left byte for byte, whatever the original:
// values on the managed names that are not ours are the user's (another provider,
// the user's own key, a fixed value the user set).
TEST(JsonRemove, ATextWithNothingOfOursIsLeftAsItIs) {
    // Texts with values on managed names that match neither kRoot nor kKey: another address and
    // key, a fixed value equal to one connect writes, a provider mode, a gateway profile pointed
    // elsewhere, and an applied entry. Compact, CRLF and spaced layouts are included, so any
    // rewrite would show.
    const std::string texts[] = {
        "{\"theme\":\"dark\"}",
        "{\r\n  \"env\": {\"OTHER\": \"1\"}\r\n}",
        R"({"models": {"mode": "replace"}, "deploymentMode": "1p"})",
        R"({"env": {"ANTHROPIC_BASE_URL": "https://old.example", "ANTHROPIC_API_KEY": "sk-old"}})",
        R"({"env": {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "1"}, "OPENAI_API_KEY": "sk-old"})",
        R"({"models": {"mode": "merge"}, "agents": {"defaults": {"model": {"primary": "o/m"}}}})",
        R"({"inferenceProvider": "gateway", "inferenceGatewayBaseUrl": "https://other.example",
            "inferenceGatewayApiKey": "sk-old", "inferenceGatewayAuthScheme": "bearer"})",
        R"({"appliedId": "x", "entries": [{"id": "x"}]})",
    };
    for (const char* writer : kJsonWriters) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(writer) + ": " + text);
            // No original, not even one holding a managed address, changes the outcome: the result
            // is the text itself.
            for (const OriginalFile& original :
                 {OriginalFile::unknown(), OriginalFile::absent(), OriginalFile::present("{}"),
                  OriginalFile::present(
                      R"({"env": {"ANTHROPIC_BASE_URL": "https://o.example"}})")}) {
                auto back = disconnectAny(writer, text, original);
                ASSERT_TRUE(back.ok());
                EXPECT_FALSE(back->remove);
                // Byte equality, so the remover must not even lay the text out anew.
                EXPECT_EQ(back->text, text);
            }
        }
    }
}

// When no backup is older than the first connect, the file as connect left it stands
// for its own original; an earlier connect's file may stand there too. Such an
// original holds our settings: it gives nothing back, and ours go all the same.
TEST(JsonRemove, AnOriginalThatHoldsOurSettingsGivesNothingBack) {
    // In one Case, user is the file connect runs over.
    struct Case {
        const char* writer;
        std::string user;
        // The connected text is its own original; else the user's text is the original.
        bool connectedIsOriginal;
        // The result's value, or nullptr for a deleted file.
        const char* expected;
    };
    // With connectedIsOriginal, the connected file stands for its own original. Otherwise user
    // already holds settings of an earlier connect, such as a provider entry under our name or a
    // library entry with the id connect uses. Either way those go, and the profile, wholly ours,
    // is deleted when nothing of the user's is left in it.
    const Case cases[] = {
        {"claude-settings", "{}", true, "{}"},
        {"claude-settings", R"({"env": {"OTHER": "1"}, "theme": "dark"})", true,
         R"({"env": {"OTHER": "1"}, "theme": "dark"})"},
        {"codex-auth", "{}", true, "{}"},
        {"codex-auth", R"({"tokens": {"id": "x"}})", true, R"({"tokens": {"id": "x"}})"},
        {"openclaw-json", "{}", true, "{}"},
        {"openclaw-json", R"({"theme": "dark"})", true, R"({"theme": "dark"})"},
        {"openclaw-json",
         R"({"providers": {"tovihub": {"baseUrl": "https://api.tovihub.ru/v1"}}, "theme": "a"})",
         false, R"({"theme": "a"})"},
        {"claude-library-meta", "{}", true, "{}"},
        {"claude-library-meta", R"({"entries": [{"id": "x"}]})", true,
         R"({"entries": [{"id": "x"}]})"},
        {"claude-library-meta",
         R"({"appliedId": "00000000-0000-4000-8000-000000f0a001",
             "entries": [{"id": "00000000-0000-4000-8000-000000f0a001", "name": "old"}]})",
         false, "{}"},
        // The profile is wholly ours: it goes unless the user added to it.
        {"claude-profile", "{}", true, nullptr},
        {"claude-profile", R"({"other": 1})", true, R"({"other": 1})"},
        {"claude-profile",
         R"({"inferenceProvider": "gateway", "inferenceGatewayBaseUrl": "https://api.tovihub.ru"})",
         false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + ": " + c.user);
        const std::string connected = connect(c.writer, c.user);
        // First it is confirmed that the remover counts the connected text as holding ours, the
        // condition this test is about.
        EXPECT_TRUE(holdsOurSettings(removerOf(c.writer), connected, kOurs));
        const OriginalFile original =
            OriginalFile::present(c.connectedIsOriginal ? connected : c.user);
        // Disconnect runs on a second connect's output, so the current text differs from the
        // connected original only by that repeat.
        auto back = disconnect(c.writer, connect(c.writer, connected), original);
        ASSERT_TRUE(back.ok()) << back.error().text;
        if (!c.expected) {
            EXPECT_TRUE(back->remove) << back->text;
            continue;
        }
        EXPECT_FALSE(back->remove);
        EXPECT_EQ(back->text, indented(c.expected));
    }
}

// Disconnecting again changes nothing more, with the same original or with none: the
// first run left nothing of ours, and the user's values (also those on the managed
// names) are not taken for ours.
TEST(JsonRemove, RemovingAgainChangesNothing) {
    // Users' files with values on managed names that are not ours: other addresses and keys, text
    // where an object is expected, a provider named after us but pointing elsewhere or carrying
    // only headers, and a library entry with the id connect uses.
    const std::pair<const char*, std::string> cases[] = {
        {"claude-settings", R"({"env": {"ANTHROPIC_BASE_URL": "https://old.example"}})"},
        {"claude-settings",
         R"({"env": {"ANTHROPIC_API_KEY": "sk-old", "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "1"}})"},
        {"claude-settings", R"({"env": "x"})"},
        {"codex-auth", R"({"OPENAI_API_KEY": "sk-old"})"},
        {"codex-auth", "{}"},
        {"openclaw-json", R"({"models": {"mode": "merge", "providers": {"other": {"api": "x"}}}})"},
        {"openclaw-json", R"({"agents": {"defaults": {"model": "gpt-4"}}, "models": "x"})"},
        // Named after us by an earlier version, but pointing elsewhere: the user's.
        {"openclaw-json", R"({"providers": {"tovihub": {"baseUrl": "https://old/v1"}}})"},
        {"openclaw-json", R"({"models": {"providers": {"tovihub": {"headers": {"X": "a"}}}}})"},
        {"claude-library-meta",
         R"({"entries": [{"id": "00000000-0000-4000-8000-000000f0a001", "name": "old"}]})"},
        {"claude-mode", R"({"deploymentMode": "1p"})"},
        {"claude-profile", R"({"inferenceModels": "x", "inferenceGatewayApiKey": "sk-old"})"},
        {"claude-library-meta", R"({"appliedId": "x", "entries": [{"id": "x", "name": "mine"}]})"},
        {"claude-library-meta", R"({"entries": "broken"})"},
    };
    for (const auto& [writer, user] : cases) {
        SCOPED_TRACE(std::string(writer) + ": " + user);
        // Connect, then add x as a user would, so the text disconnect sees is no longer what
        // connect left.
        auto edited = mergeJsonText(connectAny(writer, user), JsonValue::object({{"x", 1}}));
        ASSERT_TRUE(edited.ok());
        auto once = disconnectAny(writer, *edited, OriginalFile::present(user));
        ASSERT_TRUE(once.ok()) << once.error().text;
        ASSERT_FALSE(once->remove);
        // After one disconnect, holdsOurSettings finds nothing of ours left.
        EXPECT_FALSE(holdsOurSettings(removerOf(writer), once->text, kOurs));
        // A second run with the same original, an unknown one or an absent one changes no byte and
        // never asks for deletion. That holds even where the original says there was no file,
        // since the user's values remain.
        for (const OriginalFile& original :
             {OriginalFile::present(user), OriginalFile::unknown(), OriginalFile::absent()}) {
            auto twice = disconnectAny(writer, once->text, original);
            ASSERT_TRUE(twice.ok()) << twice.error().text;
            EXPECT_FALSE(twice->remove);
            // Compared with the first result byte for byte, so the second run cannot lay it out
            // anew either.
            EXPECT_EQ(twice->text, once->text);
        }
    }
}

}  // namespace
}  // namespace tovi
