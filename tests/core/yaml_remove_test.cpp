/*
 * Tests that removing undoes what the compose functions wrote into a YAML config for two agents.
 * Each Writer pairs a compose, which writes a root address and key into a text, with its remove,
 * which takes the current text and an OriginalFile (the bytes from before connecting, a file that
 * was absent, or an unknown original) and returns a DisconnectedFile: the text to keep and whether
 * to delete the file. Three parameterized suites cover an untouched connect, which must give the
 * original bytes back; user edits after connecting; and texts compose refuses, for which remove
 * must refuse with the same error.
 */
#include "core/yaml_remove.h"

#include <gtest/gtest.h>

#include "core/config_text.h"
#include "core/yaml_compose.h"

namespace tovi {
namespace {

// Passed only to compose: remove gets no root or key, so it must find what compose wrote from the
// text alone.
constexpr char kRoot[] = "https://api.tovihub.ru";
constexpr char kKey[] = "tk-live-0123456789abcdef";

using Compose = Result<std::string> (*)(std::string_view, std::string_view, std::string_view);
using Remove = Result<DisconnectedFile> (*)(std::string_view, const OriginalFile&);

// Bundles a writer's name with its compose and remove, so each suite can run the same checks over
// both file formats.
struct Writer {
    const char* name;
    Compose compose;
    Remove remove;
};
const Writer kOpenClaw{"OpenClaw", composeOpenClawYAML, removeOpenClawYAML};
const Writer kHermes{"Hermes", composeHermesConfig, removeHermesConfig};

// Runs compose `times` times, each over the previous output, so a count of 2 tests compose applied
// over its own writing. On failure it records the error and returns an empty string, which the
// caller's comparisons then reject.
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

// Both one and two connects must give back the exact original bytes, byte-order mark, CRLF line
// ends, missing final line feed and kept trailing blank lines included, and a file that existed is
// never marked for deletion.
TEST_P(YamlRemoveRoundTrip, GivesTheOriginalBytesAfterOneOrTwoConnects) {
    const auto& c = GetParam();
    for (int times : {1, 2}) {
        SCOPED_TRACE(times);
        auto back = c.writer.remove(connected(c.writer, c.original, times),
                                    OriginalFile::present(c.original));
        ASSERT_TRUE(back.ok()) << back.error().text;
        EXPECT_EQ(back->text, c.original);
        EXPECT_FALSE(back->remove);
    }
}

// The lambda turns each case's name into the test name, so names must be unique and usable as
// identifiers.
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
    // What remove is told about the file as it was before connecting.
    OriginalFile original;
    std::string expected;
    std::string appended = {};  // the user's text added at the end after connecting
    std::pair<std::string, std::string> edit = {};  // and a text the user replaced
    // How many times compose runs over connectedFrom before the user's changes.
    int connects = 1;
    // The expected delete flag: true in these cases only when the file was absent before
    // connecting and nothing of the user's remains.
    bool removed = false;
};

class YamlRemoveDisconnect : public testing::TestWithParam<DisconnectCase> {};

// Order matters: connect, append the user's text, then replace the first occurrence of edit.first.
// The ASSERT makes a case fail outright if its edit text is not in the connected file, instead of
// passing without testing anything.
TEST_P(YamlRemoveDisconnect, RemovesOursAndBringsTheUsersValuesBack) {
    const auto& c = GetParam();
    std::string current = connected(c.writer, c.connectedFrom, c.connects) + c.appended;
    if (!c.edit.first.empty()) {
        const auto at = current.find(c.edit.first);
        ASSERT_NE(at, std::string::npos);
        current.replace(at, c.edit.first.size(), c.edit.second);
    }
    auto back = c.writer.remove(current, c.original);
    ASSERT_TRUE(back.ok()) << back.error().text;
    EXPECT_EQ(back->text, c.expected);
    EXPECT_EQ(back->remove, c.removed);
}

// Hermes text whose model and providers entries are replaced by compose, while terminal and
// display stay as the user's own.
const std::string kHermesOwn =
    "terminal: local\nmodel:\n  default: o3\n  provider: openrouter\n# my provider\n"
    "providers:\n  openrouter:\n    base_url: https://openrouter.ai/api/v1\n# display\n"
    "display: compact\n";

// In the expected texts the user's kept entries come first, then a blank line, the appended text,
// another blank line, and the restored original entries; a CRLF original comes back with LF line
// ends. The original's entries are not restored when the user edited compose's block, when the
// original already held compose's writing or named its variable, or when an entry's anchor was
// removed by the user. Names that occur only in comments still restore values, and with an unknown
// original only compose's entries are stripped.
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
        DisconnectCase{"HermesOwnEditOfOurBlockGivesWayToTheOriginal",
                       kHermes,
                       "model: o3\n",
                       OriginalFile::present("model: o3\n"),
                       "memory: on\n\nmodel: o3\n",
                       "memory: on\n",
                       {"  provider: tovihub", "  provider: other"}},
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
        DisconnectCase{"OpenClawOriginalWithOurProviderGivesNoValues", kOpenClaw,
                       "apiProvider: tovihub\ntheme: dark\n",
                       OriginalFile::present("apiProvider: tovihub\ntheme: dark\n"),
                       "theme: dark\n\neditor: vim\n", "editor: vim\n"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- A text the writer would not have written into is left as it is.

struct RefusedCase {
    const char* name;
    Writer writer;
    std::string current;
};

class YamlRemoveRefused : public testing::TestWithParam<RefusedCase> {};

// Compose must refuse the text first; then remove, given either a present or an unknown original,
// must fail with exactly compose's error text, and isFileKept must report that the file is left as
// it is.
TEST_P(YamlRemoveRefused, RefusesWithTheWritersReason) {
    const auto& c = GetParam();
    const auto written = c.writer.compose(c.current, kRoot, kKey);
    ASSERT_FALSE(written.ok());
    for (const auto& original : {OriginalFile::present("theme: dark\n"), OriginalFile::unknown()}) {
        const auto back = c.writer.remove(c.current, original);
        ASSERT_FALSE(back.ok());
        EXPECT_TRUE(isFileKept(back.error()));
        EXPECT_EQ(back.error().text, written.error().text);
    }
}

// The refused texts: an explicit document end, a second document, a sequence at the root, and an
// anchor defined in a value compose would replace while another entry still uses it.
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
