#include "core/config/toml_remove.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config/config_text.h"
#include "core/config/toml_compose.h"

namespace tovi {
namespace {

constexpr std::string_view kRoot = "https://api.tovihub.ru";
constexpr std::string_view kKey = "tk-live-0123456789abcdef";

enum class Writer { codex, grok };

Result<std::string> connect(Writer w, std::string_view text) {
    return w == Writer::codex ? composeCodexConfig(text, kRoot)
                              : composeGrokConfig(text, kRoot, kKey);
}

// What the agents layer passes: the gateway in use and the stored key.
const OurSettings kOurs{{std::string(kRoot)}, {std::string(kKey)}};

SettingsRemover removerOf(Writer w) {
    return w == Writer::codex ? removeCodexConfig : removeGrokConfig;
}

Result<DisconnectedFile> disconnect(Writer w, std::string_view text, const OriginalFile& original) {
    return removerOf(w)(text, original, kOurs);
}

enum class Before { present, absent, unknown };

struct RemoveCase {
    const char* name;
    Writer writer;
    std::string original;  // what connect was given (an empty text when the file was absent)
    Before before = Before::present;
    int connects = 1;
    // The user's edits of the connected text: each first occurrence of `from` becomes `to`.
    std::vector<std::pair<std::string, std::string>> edits = {};
    // The text disconnect leaves; none: the original's bytes.
    std::optional<std::string> expected = std::nullopt;
    bool removed = false;
};

class TomlRemoveTest : public testing::TestWithParam<RemoveCase> {};

TEST_P(TomlRemoveTest, GivesBackTheUsersFile) {
    const RemoveCase& c = GetParam();
    std::string text = c.original;
    for (int i = 0; i < c.connects; ++i) {
        auto connected = connect(c.writer, text);
        ASSERT_TRUE(connected) << connected.error().text;
        text = *connected;
    }
    for (const auto& [from, to] : c.edits) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    const OriginalFile original = c.before == Before::present  ? OriginalFile::present(c.original)
                                  : c.before == Before::absent ? OriginalFile::absent()
                                                               : OriginalFile::unknown();
    auto back = disconnect(c.writer, text, original);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(back->text, c.expected.value_or(c.original));
    EXPECT_EQ(back->remove, c.removed);
}

const std::string kCodexUser =
    "# my settings\n"
    "model = \"o3\"\n"
    "approval_policy = \"never\"\n"
    "\n"
    "[model_providers.other]\n"
    "name = \"Other\"\n";

const std::string kGrokUser =
    "theme = \"dark\"\n"
    "\n"
    "[models]\n"
    "# the one I use\n"
    "default = \"grok-4\"\n"
    "fallback = \"grok-3\"\n"
    "\n"
    "[model.other]\n"
    "model = \"grok-code\"\n";

INSTANTIATE_TEST_SUITE_P(
    NothingChangedBetween, TomlRemoveTest,
    testing::Values(
        RemoveCase{"CodexEmptyFile", Writer::codex, ""},
        RemoveCase{"CodexUsersModelAndOtherProvider", Writer::codex, kCodexUser},
        RemoveCase{"CodexTwoConnects", Writer::codex, kCodexUser, Before::present, 2},
        RemoveCase{
            "CodexCrlfNoFinalNewline", Writer::codex,
            "model = \"o3\"\r\nmodel_provider = \"openai\"\r\n[tui]\r\nnotifications = true"},
        RemoveCase{"CodexByteOrderMark", Writer::codex,
                   "\xEF\xBB\xBFmodel = \"o3\"\n[tui]\nx = 1\n"},
        RemoveCase{"CodexUsersOwnCopyOfTheProviderTable", Writer::codex,
                   "[model_providers.tovihub]\nname = \"mine\"\nrequest_max_retries = 3\n"},
        RemoveCase{"GrokEmptyFile", Writer::grok, ""},
        RemoveCase{"GrokUsersDefaultModel", Writer::grok, kGrokUser},
        RemoveCase{"GrokTwoConnects", Writer::grok, kGrokUser, Before::present, 2},
        RemoveCase{"GrokCrlfByteOrderMark", Writer::grok,
                   "\xEF\xBB\xBF"
                   "model = \"grok-4\"\r\n\r\n[permissions]\r\nallow = []"},
        // Nothing of ours in it (never connected, or the user took ours out): the
        // keys a connect writes are the user's and stay.
        RemoveCase{"CodexNothingOfOurs", Writer::codex, kCodexUser, Before::unknown, 0},
        RemoveCase{"GrokNothingOfOurs", Writer::grok,
                   "model = \"grok-4\"\r\n[models]\r\ndefault = \"grok-4\"", Before::unknown, 0},
        RemoveCase{"CodexCreatedTheFile", Writer::codex, "", Before::absent, 2, {}, "", true},
        RemoveCase{"GrokCreatedTheFile", Writer::grok, "", Before::absent, 1, {}, "", true}),
    [](const auto& tested) { return std::string(tested.param.name); });

INSTANTIATE_TEST_SUITE_P(
    UserEditsAfterConnect, TomlRemoveTest,
    testing::Values(
        // The user's new key stays, ours go, and the user's model comes back under its comment.
        RemoveCase{"CodexNewKeyAndModelBack",
                   Writer::codex,
                   kCodexUser,
                   Before::present,
                   1,
                   {{"approval_policy", "sandbox_mode = \"read-only\"\napproval_policy"}},
                   "# my settings\n"
                   "model = \"o3\"\n"
                   "sandbox_mode = \"read-only\"\n"
                   "approval_policy = \"never\"\n"
                   "\n"
                   "[model_providers.other]\n"
                   "name = \"Other\"\n"},
        RemoveCase{"CodexNewTableAfterOurs",
                   Writer::codex,
                   kCodexUser,
                   Before::present,
                   2,
                   {{"supports_websockets = false\n",
                     "supports_websockets = false\n\n[mcp_servers.web]\ncommand = \"web\"\n"}},
                   "# my settings\n"
                   "model = \"o3\"\n"
                   "approval_policy = \"never\"\n"
                   "\n"
                   "[model_providers.other]\n"
                   "name = \"Other\"\n"
                   "\n"
                   "[mcp_servers.web]\n"
                   "command = \"web\"\n"},
        // The comment the model stood under is gone: the model goes before the next line.
        RemoveCase{"CodexChangedComment",
                   Writer::codex,
                   kCodexUser,
                   Before::present,
                   1,
                   {{"# my settings", "# settings of the laptop"}},
                   "# settings of the laptop\n"
                   "model = \"o3\"\n"
                   "approval_policy = \"never\"\n"
                   "\n"
                   "[model_providers.other]\n"
                   "name = \"Other\"\n"},
        // Every managed top-level key of the user's comes back where it stood.
        RemoveCase{"CodexAllUsersManagedKeys",
                   Writer::codex,
                   "model_provider = \"openai\"\nmodel = \"o3\"\nreview_model = \"o3\"\n"
                   "model_reasoning_effort = \"low\"\nnetwork_access = \"restricted\"\n"
                   "notify = [\"say\"]\nmodel_context_window = 128000\n",
                   Before::present,
                   1,
                   {{"notify", "file_opener = \"none\"\nnotify"}},
                   "model_provider = \"openai\"\nmodel = \"o3\"\nreview_model = \"o3\"\n"
                   "model_reasoning_effort = \"low\"\nnetwork_access = \"restricted\"\n"
                   "file_opener = \"none\"\nnotify = [\"say\"]\nmodel_context_window = 128000\n"},
        // A file an earlier version connected: the keys it wrote then and writes no more
        // go as well, and the user's own value of one of them comes back.
        RemoveCase{"CodexKeysEarlierVersionsWrote",
                   Writer::codex,
                   "network_access = \"restricted\"\n" + kCodexUser,
                   Before::present,
                   1,
                   {{"model_auto_compact_token_limit = 272000\n",
                     "model_auto_compact_token_limit = 272000\ndisable_response_storage = true\n"
                     "network_access = \"enabled\"\nwindows_wsl_setup_acknowledged = true\n"
                     "effective_context_window_percent = 95\n"}}},
        // A multi-line value comes back whole, after the whole value before it.
        RemoveCase{"CodexMultiLineValues",
                   Writer::codex,
                   "instructions = \"\"\"\nBe brief.\n\"\"\"\nmodel = \"o3\"\n",
                   Before::present,
                   1,
                   {{"Be brief.", "Be very brief."}},
                   "instructions = \"\"\"\nBe very brief.\n\"\"\"\nmodel = \"o3\"\n"},
        // A key the user put into our provider table stays in it; ours go.
        RemoveCase{"CodexUsersKeyInOurTable",
                   Writer::codex,
                   "model = \"o3\"\n",
                   Before::present,
                   1,
                   {{"supports_websockets = false\n",
                     "supports_websockets = false\nrequest_max_retries = 2\n"}},
                   "model = \"o3\"\n\n[model_providers.tovihub]\nrequest_max_retries = 2\n"},
        // Keys brought back to a top level that had none stand before the first table.
        RemoveCase{"CodexModelBackBeforeFirstTable",
                   Writer::codex,
                   "model = \"o3\"\n[tui]\nx = 1\n",
                   Before::present,
                   1,
                   {{"x = 1", "x = 2"}},
                   "model = \"o3\"\n\n[tui]\nx = 2\n"},
        // A table where our key goes comes back whole, after the user's part.
        RemoveCase{"CodexTableOfTheModelBack",
                   Writer::codex,
                   "theme = 1\n\n[model]\nname = \"x\"\n",
                   Before::present,
                   1,
                   {{"theme = 1", "theme = 2"}},
                   "theme = 2\n\n[model]\nname = \"x\"\n"},
        // The user's default comes back with its comment into [models]; the user's key
        // moved there by connect stays.
        RemoveCase{"GrokDefaultBack",
                   Writer::grok,
                   kGrokUser,
                   Before::present,
                   2,
                   {{"theme = \"dark\"", "theme = \"light\""}},
                   "theme = \"light\"\n"
                   "\n"
                   "[model.other]\n"
                   "model = \"grok-code\"\n"
                   "\n"
                   "[models]\n"
                   "# the one I use\n"
                   "default = \"grok-4\"\n"
                   "fallback = \"grok-3\"\n"},
        RemoveCase{"GrokDefaultBackBesideItsSubTable",
                   Writer::grok,
                   "[models]\ndefault = \"grok-4\"\n\n[models.extra]\nname = \"x\"\n",
                   Before::present,
                   1,
                   {{"name = \"x\"", "name = \"y\""}},
                   "[models.extra]\nname = \"y\"\n\n[models]\ndefault = \"grok-4\"\n"},
        // The user's own top-level model comes back, unless a table of models now stands there.
        RemoveCase{"GrokTopModelBack",
                   Writer::grok,
                   "model = \"grok-4\"\ntheme = \"dark\"\n",
                   Before::present,
                   1,
                   {{"theme = \"dark\"", "theme = \"light\""}},
                   "model = \"grok-4\"\ntheme = \"light\"\n"},
        RemoveCase{"GrokTopModelClashesWithNewTable",
                   Writer::grok,
                   "model = \"grok-4\"\ntheme = \"dark\"\n",
                   Before::present,
                   1,
                   {{"api_backend = \"responses\"\n",
                     "api_backend = \"responses\"\n\n[model.other]\nx = 1\n"}},
                   "theme = \"dark\"\n\n[model.other]\nx = 1\n"},
        // A written key the user set to a value of their own after connecting is the
        // user's: it stays where it stands, and the original's value does not come back.
        RemoveCase{"CodexModelSetAfterConnectStays",
                   Writer::codex,
                   kCodexUser,
                   Before::present,
                   1,
                   {{"model = \"gpt-5.6-sol\"", "model = \"zz-model\""}},
                   "model = \"zz-model\"\n"
                   "# my settings\n"
                   "approval_policy = \"never\"\n"
                   "\n"
                   "[model_providers.other]\n"
                   "name = \"Other\"\n"},
        RemoveCase{"CodexProviderValueSetAfterConnectStays",
                   Writer::codex,
                   "model = \"o3\"\n",
                   Before::present,
                   1,
                   {{"wire_api = \"responses\"", "wire_api = \"chat\" # mine"}},
                   "model = \"o3\"\n\n[model_providers.tovihub]\nwire_api = \"chat\" # mine\n"},
        RemoveCase{"GrokDefaultSetAfterConnectStays",
                   Writer::grok,
                   kGrokUser,
                   Before::present,
                   1,
                   {{"default = \"tovihub\"", "default = \"grok-5\""}},
                   "theme = \"dark\"\n"
                   "\n"
                   "[model.other]\n"
                   "model = \"grok-code\"\n"
                   "\n"
                   "[models]\n"
                   "default = \"grok-5\"\n"
                   "fallback = \"grok-3\"\n"},
        // The same values spelled otherwise are still connect's.
        RemoveCase{"CodexOurValuesSpelledOtherwiseGo",
                   Writer::codex,
                   kCodexUser,
                   Before::present,
                   1,
                   {{"model = \"gpt-5.6-sol\"", "model = 'gpt-5.6-sol'"},
                    {"model_context_window = 272000", "model_context_window = 272000  # big"},
                    {"base_url = \"https://api.tovihub.ru/v1\"",
                     "base_url = \"https://API.tovihub.ru/v1/\""},
                    {"# my settings", "# my laptop"}},
                   "# my laptop\n"
                   "model = \"o3\"\n"
                   "approval_policy = \"never\"\n"
                   "\n"
                   "[model_providers.other]\n"
                   "name = \"Other\"\n"},
        // Connect created the file, the user added to it: it stays, without ours.
        RemoveCase{"CodexCreatedThenEdited",
                   Writer::codex,
                   "",
                   Before::absent,
                   1,
                   {{"[model_providers.tovihub]", "[tui]\nx = 1\n\n[model_providers.tovihub]"}},
                   "[tui]\nx = 1\n"},
        RemoveCase{"GrokCreatedThenEdited",
                   Writer::grok,
                   "",
                   Before::absent,
                   1,
                   {{"# Добавлено", "theme = \"dark\"\n\n# Добавлено"}},
                   "theme = \"dark\"\n"}),
    [](const auto& tested) { return std::string(tested.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NoOriginalToTakeValuesFrom, TomlRemoveTest,
    testing::Values(
        RemoveCase{"CodexUnknown",
                   Writer::codex,
                   kCodexUser,
                   Before::unknown,
                   2,
                   {},
                   "# my settings\napproval_policy = \"never\"\n\n[model_providers.other]\nname = "
                   "\"Other\"\n"},
        RemoveCase{"GrokUnknown",
                   Writer::grok,
                   kGrokUser,
                   Before::unknown,
                   1,
                   {},
                   "theme = \"dark\"\n\n[model.other]\nmodel = \"grok-code\"\n\n[models]\nfallback "
                   "= \"grok-3\"\n"},
        RemoveCase{"CodexOnlyOursUnknown", Writer::codex, "", Before::unknown, 1, {}, ""},
        RemoveCase{"CodexEffortSetAfterConnectUnknown",
                   Writer::codex,
                   "",
                   Before::unknown,
                   1,
                   {{"model_reasoning_effort = \"high\"", "model_reasoning_effort = \"low\""}},
                   "model_reasoning_effort = \"low\"\n"},
        RemoveCase{"GrokKeySetAfterConnectUnknown",
                   Writer::grok,
                   "",
                   Before::unknown,
                   1,
                   {{"api_key = \"tk-live-0123456789abcdef\"", "api_key = \"xai-mine\""}},
                   "[model.tovihub]\napi_key = \"xai-mine\"\n"},
        // The user's model beside the user's own tovi.hub provider would point at nothing.
        RemoveCase{"CodexOriginalNamesTheProvider",
                   Writer::codex,
                   "model_provider = \"tovihub\"\nmodel = "
                   "\"o3\"\n\n[model_providers.tovihub]\nname = \"old\"\n",
                   Before::present,
                   1,
                   {{"[model_providers.tovihub]", "[tui]\n\n[model_providers.tovihub]"}},
                   "[tui]\n"},
        RemoveCase{"GrokOriginalNamesTheProvider",
                   Writer::grok,
                   "[models]\ndefault = \"tovihub\"\n[model.tovihub]\nmodel = \"x\"\n",
                   Before::present,
                   1,
                   {{"# Добавлено", "theme = \"dark\"\n\n# Добавлено"}},
                   "theme = \"dark\"\n"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// An original written by a connect holds our values, not the user's: it is no
// original at all, even with nothing changed since.
TEST(TomlRemove, AnOriginalWrittenByConnectGivesNothingBack) {
    struct Case {
        Writer writer;
        std::string user;
        std::string expected;
    };
    const Case cases[] = {
        {Writer::codex, "model = \"o3\"\n[tui]\nx = 1\n", "[tui]\nx = 1\n"},
        {Writer::grok, "[models]\ndefault = \"grok-4\"\n", ""},
    };
    for (const auto& c : cases) {
        auto earlier = connect(c.writer, c.user);
        ASSERT_TRUE(earlier);
        EXPECT_TRUE(holdsOurSettings(removerOf(c.writer), *earlier, kOurs));
        auto current = connect(c.writer, *earlier);
        ASSERT_TRUE(current);
        auto back = disconnect(c.writer, *current, OriginalFile::present(*earlier));
        ASSERT_TRUE(back) << back.error().text;
        EXPECT_EQ(back->text, c.expected) << c.user;
        EXPECT_FALSE(back->remove);
        // No backup older than the first connect: the connected file is its own original.
        auto itself = disconnect(c.writer, *earlier, OriginalFile::present(*earlier));
        ASSERT_TRUE(itself) << itself.error().text;
        EXPECT_EQ(itself->text, c.expected) << c.user;
    }
}

// Disconnecting again changes nothing more, with the same original or with none, also
// when the user changed written values after connecting.
TEST(TomlRemove, RemovingAgainChangesNothing) {
    struct Case {
        Writer writer;
        std::string original;
        std::pair<std::string, std::string> edit;
    };
    const Case cases[] = {
        {Writer::codex, kCodexUser, {"model = \"gpt-5.6-sol\"", "model = \"zz-model\""}},
        {Writer::codex,
         "model = \"o3\"\n",
         {"supports_websockets = false\n",
          "supports_websockets = false\nrequest_max_retries = 2\n"}},
        {Writer::codex, "model = \"o3\"\n", {"wire_api = \"responses\"", "wire_api = \"chat\""}},
        {Writer::grok, kGrokUser, {"default = \"tovihub\"", "default = \"grok-5\""}},
        {Writer::grok, kGrokUser, {"theme = \"dark\"", "theme = \"light\""}},
        {Writer::grok, "", {"model = \"gpt-5.6-sol\"", "model = \"grok-4\""}},
        // Tables named after us that point elsewhere are the user's, and nothing changed:
        // the original's bytes, which hold nothing of ours.
        {Writer::codex,
         "[model_providers.tovihub]\nname = \"old\"\nbase_url = \"https://old/v1\"\n",
         {"", ""}},
        {Writer::grok,
         "[models]\ndefault = \"tovihub\"\n[model.tovihub]\napi_key = \"old\"\n",
         {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.original + " / " + c.edit.second);
        auto connected = connect(c.writer, c.original);
        ASSERT_TRUE(connected) << connected.error().text;
        std::string text = *connected;
        const auto at = text.find(c.edit.first);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.edit.first.size(), c.edit.second);
        auto once = disconnect(c.writer, text, OriginalFile::present(c.original));
        ASSERT_TRUE(once) << once.error().text;
        EXPECT_FALSE(holdsOurSettings(removerOf(c.writer), once->text, kOurs));
        for (const OriginalFile& original :
             {OriginalFile::present(c.original), OriginalFile::unknown()}) {
            auto twice = disconnect(c.writer, once->text, original);
            ASSERT_TRUE(twice) << twice.error().text;
            EXPECT_EQ(twice->text, once->text);
            EXPECT_FALSE(twice->remove);
        }
    }
}

// A text the writer refuses is refused with the same reason.
TEST(TomlRemove, RefusesWhatConnectRefuses) {
    const std::string texts[] = {
        "[профиль]\nmodel = \"o3\"\n",
        "model = \"\"\"never closed\n",
        "model_providers = { tovihub = { name = \"x\" } }\n",
        // A user's array of tables where a written table goes.
        "[[models]]\nname = \"a\"\n",
        "[[model_providers]]\nname = \"x\"\n",
        "theme = 1\n[[model]]\nname = \"x\"\n",
    };
    for (const auto writer : {Writer::codex, Writer::grok}) {
        for (const auto& text : texts) {
            auto connected = connect(writer, text);
            auto back = disconnect(writer, text, OriginalFile::unknown());
            if (connected) continue;  // a refusal of the other writer only
            ASSERT_FALSE(back) << text;
            EXPECT_EQ(back.error().text, connected.error().text);
            EXPECT_TRUE(isFileKept(back.error()));
        }
    }
}

}  // namespace
}  // namespace tovi
