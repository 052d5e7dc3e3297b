#include "core/config/yaml_remove.h"

#include <gtest/gtest.h>

#include "core/config/config_text.h"
#include "core/config/yaml_compose.h"

namespace tovi {
namespace {

constexpr char kRoot[] = "https://api.tovihub.ru";
constexpr char kKey[] = "tk-live-0123456789abcdef";

using Compose = Result<std::string> (*)(std::string_view, std::string_view, std::string_view);
using Remove = Result<DisconnectedFile> (*)(std::string_view, const OriginalFile&,
                                            const OurSettings&);
const OurSettings kOurs{{kRoot}, {kKey}};

struct Writer {
    const char* name;
    Compose compose;
    Remove remove;
};
const Writer kOpenClaw{"OpenClaw", composeOpenClawYAML, removeOpenClawYAML};
const Writer kHermes{"Hermes", composeHermesConfig, removeHermesConfig};

std::string connected(const Writer& writer, std::string text, int times = 1) {
    for (int i = 0; i < times; ++i) {
        auto out = writer.compose(text, kRoot, kKey);
        EXPECT_TRUE(out.ok()) << out.error().text;
        if (!out) return {};
        text = std::move(*out);
    }
    return text;
}

// ---- Nothing changed since connecting: the bytes from before come back.

struct RoundTripCase {
    const char* name;
    Writer writer;
    std::string original;
};

class YamlRemoveRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(YamlRemoveRoundTrip, GivesTheOriginalBytesAfterOneOrTwoConnects) {
    const auto& c = GetParam();
    for (int times : {1, 2}) {
        SCOPED_TRACE(times);
        auto back = c.writer.remove(connected(c.writer, c.original, times),
                                    OriginalFile::present(c.original), kOurs);
        ASSERT_TRUE(back.ok()) << back.error().text;
        EXPECT_EQ(back->text, c.original);
        EXPECT_FALSE(back->remove);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, YamlRemoveRoundTrip,
    testing::Values(
        RoundTripCase{
            "HermesOwnBlocks", kHermes,
            "# Hermes\nmodel:\n  default: o3\n  provider: openrouter\n# tools\ntoolsets:\n"
            "  - web\nproviders:\n  openrouter:\n    base_url: https://openrouter.ai/api/v1\n"
            "terminal:\n  backend: local\n"},
        RoundTripCase{"HermesCrlfBomNoFinalLineFeed", kHermes,
                      "\xEF\xBB\xBFtoolsets:\r\n  - web\r\nmodel: o3\r\nterminal: local"},
        RoundTripCase{"HermesEmptyFile", kHermes, ""},
        RoundTripCase{"HermesOnlyItsOwnNames", kHermes, "model: o3\nproviders: {}\n"},
        RoundTripCase{"HermesBlockScalarAtTheEndWithoutLineFeed", kHermes,
                      "model: o3\nnotes: |\n  first\n  last"},
        RoundTripCase{"HermesKeptLineBreaksAtTheEnd", kHermes, "notes: |+\n  text\n\n\n"},
        RoundTripCase{"HermesDocumentStartAndDirective", kHermes,
                      "%YAML 1.1\n--- # config\nmodel: o3\ndisplay: compact\n"},
        RoundTripCase{"OpenClawOwnValues", kOpenClaw,
                      "apiProvider: openai\ntheme: dark\nmodel: o3 # mine\n"
                      "baseUrl: http://localhost:1234/v1\n"},
        RoundTripCase{"OpenClawCrlfNoFinalLineFeed", kOpenClaw, "theme: dark\r\nmodel: o3"},
        RoundTripCase{"OpenClawEmptyFile", kOpenClaw, ""},
        RoundTripCase{"OpenClawBlockScalarEndsInSpaces", kOpenClaw,
                      "theme: dark\nnotes: >+\n  text\n  "}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- Changed since, or without a known original.

struct DisconnectCase {
    const char* name;
    Writer writer;
    std::string connectedFrom;  // the text connect was run over (once, or `connects` times)
    OriginalFile original;
    std::string expected;
    std::string appended = {};  // the user's text added at the end after connecting
    std::pair<std::string, std::string> edit = {};  // and a text the user replaced
    int connects = 1;
    bool removed = false;
};

class YamlRemoveDisconnect : public testing::TestWithParam<DisconnectCase> {};

TEST_P(YamlRemoveDisconnect, RemovesOursAndBringsTheUsersValuesBack) {
    const auto& c = GetParam();
    std::string current = connected(c.writer, c.connectedFrom, c.connects) + c.appended;
    if (!c.edit.first.empty()) {
        const auto at = current.find(c.edit.first);
        ASSERT_NE(at, std::string::npos);
        current.replace(at, c.edit.first.size(), c.edit.second);
    }
    auto back = c.writer.remove(current, c.original, kOurs);
    ASSERT_TRUE(back.ok()) << back.error().text;
    EXPECT_EQ(back->text, c.expected);
    EXPECT_EQ(back->remove, c.removed);
    if (c.removed) return;
    // What is left holds nothing of ours: removing again changes nothing.
    auto again = c.writer.remove(back->text, c.original, kOurs);
    ASSERT_TRUE(again.ok()) << again.error().text;
    EXPECT_EQ(again->text, back->text);
    EXPECT_FALSE(again->remove);
}

const std::string kHermesOwn =
    "terminal: local\nmodel:\n  default: o3\n  provider: openrouter\n# my provider\n"
    "providers:\n  openrouter:\n    base_url: https://openrouter.ai/api/v1\n# display\n"
    "display: compact\n";

const std::string kHermesBlockScalar =
    "notes: x\nmodel:\n    default: o3\n    temperature: |\n      keep\n       this\n\n"
    "    provider: openrouter\nproviders: {}\n";

INSTANTIATE_TEST_SUITE_P(
    Files, YamlRemoveDisconnect,
    testing::Values(
        DisconnectCase{"HermesEditsStayOwnBlocksComeBack",
                       kHermes,
                       kHermesOwn,
                       OriginalFile::present(kHermesOwn),
                       "terminal: remote\ndisplay: compact\n\nmemory: on\n\nmodel:\n"
                       "  default: o3\n  provider: openrouter\n# my provider\nproviders:\n"
                       "  openrouter:\n    base_url: https://openrouter.ai/api/v1\n# display\n",
                       "memory: on\n",
                       {"terminal: local", "terminal: remote"}},
        DisconnectCase{"HermesTwoConnectsCrlfOriginal",
                       kHermes,
                       "model: o3\r\ndisplay: compact\r\n",
                       OriginalFile::present("model: o3\r\ndisplay: compact\r\n"),
                       "display: compact\n\nmemory: on\n\nmodel: o3\n",
                       "memory: on\n",
                       {},
                       2},
        DisconnectCase{"HermesUsersModelProviderStaysTheOriginalScalarDoesNot",
                       kHermes,
                       "model: o3\n",
                       OriginalFile::present("model: o3\n"),
                       "model:\n  provider: other\nmemory: on\n",
                       "memory: on\n",
                       {"  provider: tovihub", "  provider: other"}},
        // The user's provider and model choice made after connecting stay; of the
        // original's blocks only what the user's part does not set comes back.
        DisconnectCase{"HermesProviderAddedAfterConnectStays",
                       kHermes,
                       kHermesOwn,
                       OriginalFile::present(kHermesOwn),
                       "terminal: local\ndisplay: compact\n\nmodel:\n  provider: openrouter\n"
                       "  default: o3\nproviders:\n  openrouter:\n    api_key: sk-or-mine\n",
                       {},
                       {"  provider: tovihub\nproviders:\n",
                        "  provider: openrouter\nproviders:\n  openrouter:\n"
                        "    api_key: sk-or-mine\n"}},
        DisconnectCase{"HermesProviderAddedAfterOursUnknownOriginal",
                       kHermes,
                       "display: compact\n",
                       OriginalFile::unknown(),
                       "display: compact\n\nproviders:\n  # mine\n  openrouter: {api_key: sk-or}\n",
                       "  # mine\n  openrouter: {api_key: sk-or}\n"},
        DisconnectCase{"HermesModelChangedAfterConnectStaysOriginalProviderComesBack",
                       kHermes,
                       kHermesOwn,
                       OriginalFile::present(kHermesOwn),
                       "terminal: local\ndisplay: compact\n\nmodel:\n    default: zz-model\n"
                       "    provider: openrouter\n# my provider\n\nproviders:\n  openrouter:\n"
                       "    base_url: https://openrouter.ai/api/v1\n# display\n",
                       {},
                       {"model:\n  default: \"gpt-5.6-sol\"\n  provider: tovihub\n",
                        "model:\n    default: zz-model\n    provider: tovihub\n"}},
        // Moved to the user's indentation; a block scalar's lines move with them.
        DisconnectCase{"HermesOriginalsModelEntriesComeBackIntoTheUsersBlock",
                       kHermes,
                       kHermesBlockScalar,
                       OriginalFile::present(kHermesBlockScalar),
                       "notes: x\n\nmodel:\n  fallback: o3 # mine\n  default: o3\n"
                       "  temperature: |\n    keep\n     this\n\n  provider: openrouter\n\n"
                       "providers: {}\n",
                       {},
                       {"  provider: tovihub\n", "  provider: tovihub\n  fallback: o3 # mine\n"}},
        DisconnectCase{"HermesModelRewrittenAsAFlowMappingStays",
                       kHermes,
                       kHermesOwn,
                       OriginalFile::unknown(),
                       "terminal: local\ndisplay: compact\n\n"
                       "model: {default: zz-model, provider: openrouter}\n",
                       {},
                       {"model:\n  default: \"gpt-5.6-sol\"\n  provider: tovihub\n",
                        "model: {default: zz-model, provider: openrouter}\n"}},
        DisconnectCase{"HermesModelReplacedByAScalarStays",
                       kHermes,
                       kHermesOwn,
                       OriginalFile::present(kHermesOwn),
                       "terminal: local\ndisplay: compact\n\nmodel: zz-model # mine\n\n"
                       "providers:\n  openrouter:\n    base_url: https://openrouter.ai/api/v1\n"
                       "# display\n",
                       {},
                       {"model:\n  default: \"gpt-5.6-sol\"\n  provider: tovihub\n",
                        "model: zz-model # mine\n"}},
        DisconnectCase{
            "HermesCreatedFileIsRemoved", kHermes, "", OriginalFile::absent(), "", {}, {}, 2, true},
        DisconnectCase{"HermesCreatedFileKeepsWhatTheUserAdded", kHermes, "",
                       OriginalFile::absent(), "memory: on\n", "memory: on\n"},
        DisconnectCase{"HermesUnknownOriginalIsStripped", kHermes, kHermesOwn,
                       OriginalFile::unknown(), "terminal: local\ndisplay: compact\n"},
        DisconnectCase{"HermesUnknownOriginalNothingLeft", kHermes, "model: o3\n",
                       OriginalFile::unknown(), ""},
        DisconnectCase{"HermesOriginalThatWasConnectedGivesNoValues", kHermes,
                       "model: o3\ndisplay: compact\n",
                       OriginalFile::present(connected(kHermes, "model: o3\ndisplay: compact\n")),
                       "display: compact\n"},
        DisconnectCase{
            "HermesOriginalNamingOurVariableGivesNoValues", kHermes,
            "providers:\n  x:\n    api_key_env: TOVIHUB_API_KEY\n",
            OriginalFile::present("providers:\n  x:\n    api_key_env: TOVIHUB_API_KEY\n"),
            "memory: on\n", "memory: on\n"},
        DisconnectCase{"HermesOriginalNotingOurNamesInCommentsGivesValues", kHermes,
                       "model: o3 # not tovihub\n# [model_providers.tovihub]\ndisplay: compact\n",
                       OriginalFile::present("model: o3 # not tovihub\n"
                                             "# [model_providers.tovihub]\ndisplay: compact\n"),
                       "display: compact\n\nmemory: on\n\nmodel: o3 # not tovihub\n"
                       "# [model_providers.tovihub]\n",
                       "memory: on\n"},
        DisconnectCase{"HermesEntryUsingTheUsersAnchorComesBack", kHermes,
                       "base: &b {default: o3}\nmodel: *b\n",
                       OriginalFile::present("base: &b {default: o3}\nmodel: *b\n"),
                       "base: &b {default: o3}\n\nmemory: on\n\nmodel: *b\n", "memory: on\n"},
        DisconnectCase{
            "HermesEntryWhoseAnchorTheUserRemovedStaysOut",
            kHermes,
            "base: &b {default: o3}\nmodel: *b\ndisplay: compact\n",
            OriginalFile::present("base: &b {default: o3}\nmodel: *b\ndisplay: compact\n"),
            "display: compact\n",
            {},
            {"base: &b {default: o3}\n", ""}},
        DisconnectCase{"HermesKeptLineBreaksBeforeTheOwnBlock",
                       kHermes,
                       "model: o3\nnotes: |+\n  text\n\n",
                       OriginalFile::present("model: o3\nnotes: |+\n  text\n\n"),
                       "notes: |+\n  edited\n\nmodel: o3\n",
                       {},
                       {"  text", "  edited"}},
        DisconnectCase{"HermesMarkerLikeLineInsideAValueStays", kHermes,
                       "notes: \"first\n# Добавлено программой tovi.hub\n  end\"\n",
                       OriginalFile::unknown(),
                       "notes: \"first\n# Добавлено программой tovi.hub\n  end\"\n"},
        DisconnectCase{"OpenClawEditsStayOwnValuesComeBack",
                       kOpenClaw,
                       "apiProvider: openai\ntheme: dark\nmodel: o3 # mine\n"
                       "baseUrl: http://localhost:1234/v1\n",
                       OriginalFile::present("apiProvider: openai\ntheme: dark\nmodel: o3 # mine\n"
                                             "baseUrl: http://localhost:1234/v1\n"),
                       "theme: light\n\neditor: vim\n\napiProvider: openai\nmodel: o3 # mine\n"
                       "baseUrl: http://localhost:1234/v1\n",
                       "editor: vim\n",
                       {"theme: dark", "theme: light"},
                       2},
        DisconnectCase{"OpenClawCreatedFileIsRemoved",
                       kOpenClaw,
                       "",
                       OriginalFile::absent(),
                       "",
                       {},
                       {},
                       1,
                       true},
        DisconnectCase{"OpenClawUnknownOriginalIsStripped", kOpenClaw,
                       "# mine\napiKey: sk-old\ntheme: dark\n", OriginalFile::unknown(),
                       "# mine\ntheme: dark\n"},
        // A value the user set after connecting is the user's: it stays, and the
        // original's value of it does not come back.
        DisconnectCase{"OpenClawModelSetAfterConnectStays",
                       kOpenClaw,
                       "model: o3\ntheme: dark\n",
                       OriginalFile::present("model: o3\ntheme: dark\n"),
                       "theme: dark\n\nmodel: zz-model\n",
                       {},
                       {"model: \"gpt-5.6-sol\"", "model: zz-model"}},
        DisconnectCase{"OpenClawOwnKeyAndAddressStayOthersComeBack",
                       kOpenClaw,
                       "apiKey: sk-old\nbaseUrl: http://old/v1\ncompatibility: anthropic\n",
                       OriginalFile::present(
                           "apiKey: sk-old\nbaseUrl: http://old/v1\ncompatibility: anthropic\n"),
                       "apiKey: 'sk-mine'\nbaseUrl: http://localhost:1234/v1\n\n"
                       "compatibility: anthropic\n",
                       {},
                       {"apiKey: \"tk-live-0123456789abcdef\"\nbaseUrl: \"https://api.tovihub.ru/v1\"",
                        "apiKey: 'sk-mine'\nbaseUrl: http://localhost:1234/v1"}},
        DisconnectCase{"OpenClawProviderAddedAfterConnectStays",
                       kOpenClaw,
                       "theme: dark\n",
                       OriginalFile::present("theme: dark\n"),
                       "theme: dark\n\nproviders:\n  local:\n    type: openai\n",
                       "  local:\n    type: openai\n"},
        DisconnectCase{"OpenClawOriginalHoldingOurKeyGivesNoValues", kOpenClaw,
                       "apiKey: tk-live-0123456789abcdef\ntheme: dark\n",
                       OriginalFile::present("apiKey: tk-live-0123456789abcdef\ntheme: dark\n"),
                       "theme: dark\n"},
        DisconnectCase{"OpenClawOriginalWithOurProviderGivesNoValues", kOpenClaw,
                       "apiProvider: tovihub\ntheme: dark\n",
                       OriginalFile::present("apiProvider: tovihub\ntheme: dark\n"),
                       "theme: dark\n\neditor: vim\n", "editor: vim\n"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- A text that holds nothing of ours (no marker, no address or key of ours, not
// our key variable) is the user's: its bytes stay, whatever the original says; an
// empty one that connect created goes.

struct UsersOwnCase {
    const char* name;
    Writer writer;
    std::string text;
};

class YamlRemoveUsersOwn : public testing::TestWithParam<UsersOwnCase> {};

TEST_P(YamlRemoveUsersOwn, LeavesTheTextAsItIs) {
    const auto& c = GetParam();
    for (const auto& original : {OriginalFile::unknown(), OriginalFile::absent(),
                                 OriginalFile::present("model: o3\nproviders: {}\n")}) {
        const auto back = c.writer.remove(c.text, original, kOurs);
        ASSERT_TRUE(back.ok()) << back.error().text;
        EXPECT_EQ(back->text, c.text);
        EXPECT_EQ(back->remove, original.state == OriginalFile::State::absent && c.text.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, YamlRemoveUsersOwn,
    testing::Values(
        UsersOwnCase{"OpenClawConnectsFixedValuesAlone", kOpenClaw,
                     "\xEF\xBB\xBFmodel: gpt-5.6-sol\r\ncompatibility: openai\r\ntheme: dark"},
        UsersOwnCase{"OpenClawOtherKeyAndAddress", kOpenClaw,
                     "apiProvider: openai\napiKey: sk-other\nbaseUrl: http://localhost/v1\n\n\n"},
        UsersOwnCase{"HermesModelBlockWithOurModel", kHermes,
                     "  \nmodel:\n  default: gpt-5.6-sol\n  provider: openrouter\n"},
        UsersOwnCase{"HermesLeftoverNamedAfterUs", kHermes,
                     "providers:\n  tovihub:\n    base_url: http://old/v1\nmodel:\n"
                     "  provider: tovihub\n  default: gpt-5.6-sol\n"},
        UsersOwnCase{"HermesEmpty", kHermes, ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- Our settings in a block the lines cannot be split in: refused, nothing changes.

class YamlRemoveNotSeparable : public testing::TestWithParam<UsersOwnCase> {};

TEST_P(YamlRemoveNotSeparable, RefusesNamingTheBlock) {
    const auto& c = GetParam();
    const auto back = c.writer.remove(c.text, OriginalFile::present("theme: dark\n"), kOurs);
    ASSERT_FALSE(back.ok());
    EXPECT_TRUE(isFileKept(back.error()));
    EXPECT_EQ(back.error().text,
              "в настройке «providers» записанное программой не отделить построчно от "
              "добавленного вручную");
}

INSTANTIATE_TEST_SUITE_P(
    Files, YamlRemoveNotSeparable,
    testing::Values(
        UsersOwnCase{"HermesFlowMapping", kHermes,
                     "model: o3\nproviders: {tovihub: {api_key: tk-live-0123456789abcdef}, "
                     "openrouter: {}}\n"},
        UsersOwnCase{"HermesAnchoredBlock", kHermes,
                     "providers: &p\n  tovihub:\n    api_key_env: TOVIHUB_API_KEY\n"},
        UsersOwnCase{"OpenClawExplicitKeyInside", kOpenClaw,
                     "baseUrl: https://api.tovihub.ru/v1\nproviders:\n  ? tovihub\n"
                     "  : {type: openai}\n  local: {}\n"},
        UsersOwnCase{"OpenClawOurKeyInASequence", kOpenClaw,
                     "providers:\n- apiKey: tk-live-0123456789abcdef\n"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- A text the writer would not have written into is left as it is.

struct RefusedCase {
    const char* name;
    Writer writer;
    std::string current;
};

class YamlRemoveRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(YamlRemoveRefused, RefusesWithTheWritersReason) {
    const auto& c = GetParam();
    const auto written = c.writer.compose(c.current, kRoot, kKey);
    ASSERT_FALSE(written.ok());
    for (const auto& original : {OriginalFile::present("theme: dark\n"), OriginalFile::unknown()}) {
        const auto back = c.writer.remove(c.current, original, kOurs);
        ASSERT_FALSE(back.ok());
        EXPECT_TRUE(isFileKept(back.error()));
        EXPECT_EQ(back.error().text, written.error().text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, YamlRemoveRefused,
    testing::Values(RefusedCase{"HermesDocumentEnd", kHermes, "model: x\n...\n"},
                    RefusedCase{"HermesTwoDocuments", kHermes, "a: 1\n---\nmodel: x\n"},
                    RefusedCase{"OpenClawRootSequence", kOpenClaw, "- apiKey: x\n"},
                    RefusedCase{"OpenClawAnchorOfOursStillUsed", kOpenClaw,
                                "model: &m o3\nother: *m\n"}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tovi
