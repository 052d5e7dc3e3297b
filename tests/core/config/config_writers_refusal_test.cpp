// Files that a writer cannot extend without changing or breaking the user's
// settings, or that the agent would not start with: each is refused, so the file
// stays as it was, with the reason it is kept, or with the reader's error for a text
// that does not read. Next to each, a near form that is written, to show where the
// line runs.
#include <gtest/gtest.h>

#include <string>

#include "../../tools/writers_by_name.h"
#include "core/config/config_text.h"

namespace tovi {
namespace {

struct RefusalCase {
    const char* name;
    const char* writer;
    std::string text;
    bool refused;
    // Why a readable file is kept as it is; empty for a text the reader refuses
    // ("не удалось прочитать …").
    std::string reason = {};
};

const std::string kDocumentEnd = "в файле есть маркер конца документа «...»";
const std::string kDocuments = "в файле несколько документов YAML";
const std::string kRoot =
    "верхний уровень файла записан не строками «ключ: значение» от начала строки";
const std::string kComplexKey =
    "в файле есть ключ верхнего уровня в сложной форме («? ключ», якорь, тег или ссылка)";
const std::string kRootProviders =
    "в корне файла есть непустой ключ «providers», а OpenClaw с таким ключом не запускается";

class ConfigWriterRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ConfigWriterRefusalTest, RefusesOnlyWhatItCannotKeep) {
    const auto& c = GetParam();
    const auto& writer = testing_writers::writersByName().at(c.writer);
    auto written = writer(c.text, "https://gw.example", "tk-0123456789ab");
    EXPECT_EQ(!written.ok(), c.refused);
    if (written.ok()) return;
    if (c.reason.empty()) {
        EXPECT_FALSE(isFileKept(written.error()));
        EXPECT_EQ(written.error().text.rfind("не удалось прочитать ", 0), 0u);
    } else {
        EXPECT_TRUE(isFileKept(written.error()));
        EXPECT_EQ(written.error().text, c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigWriterRefusalTest,
    testing::Values(
        // YAML: a document end marker, several documents, a root that is no block mapping.
        RefusalCase{"HermesDocumentEnd", "hermes", "agent:\n  max_turns: 60\n...\n", true,
                    kDocumentEnd},
        RefusalCase{"HermesDocumentStartOnly", "hermes",
                    "%YAML 1.2\n---\nagent:\n  max_turns: 60\n", false},
        RefusalCase{"HermesTwoDocuments", "hermes", "a: 1\n---\nb: 2\n", true, kDocuments},
        RefusalCase{"HermesTwoStartMarkers", "hermes", "---\n---\nb: 2\n", true, kDocuments},
        RefusalCase{"HermesDirectiveAfterContent", "hermes", "a: 1\n%YAML 1.2\n---\nb: 2\n", true,
                    kDocuments},
        RefusalCase{"HermesContentAfterStartMarker", "hermes", "--- {a: 1}\n", true, kRoot},
        RefusalCase{"OpenClawFlowMapping", "openclaw-yaml", "{theme: dark, model: x}\n", true,
                    kRoot},
        RefusalCase{"OpenClawFlowMappingOverLines", "openclaw-yaml", "{theme: dark,\n model: x}\n",
                    true, kRoot},
        RefusalCase{"OpenClawRootSequence", "openclaw-yaml", "- a\n- b\n", true, kRoot},
        RefusalCase{"OpenClawRootScalar", "openclaw-yaml", "just text\n", true, kRoot},
        RefusalCase{"OpenClawIndentedRoot", "openclaw-yaml", "  theme: dark\n  model: x\n", true,
                    kRoot},
        RefusalCase{"OpenClawOnlyComments", "openclaw-yaml", "# nothing yet\n\n", false},
        RefusalCase{"HermesExplicitKey", "hermes", "? model\n: x\n", true, kComplexKey},
        RefusalCase{"HermesKeyWithTag", "hermes", "!!str model: x\n", true, kComplexKey},
        RefusalCase{"HermesKeyWithAnchor", "hermes", "&m model: x\n", true, kComplexKey},
        RefusalCase{"HermesAliasAsKey", "hermes", "a: &k model\n*k : x\n", true, kComplexKey},
        // An anchor in a removed entry that a kept line still uses.
        RefusalCase{"HermesAnchorUsedAfterRemoval", "hermes", "model: &m gpt\nfallback: *m\n", true,
                    "в файле есть ссылка «*m» на якорь в заменяемой настройке «model»"},
        RefusalCase{"HermesAnchorFromKeptEntry", "hermes", "fallback: &m gpt\nmodel: *m\n", false},
        // A block scalar that ends the text without a line feed is extended too.
        RefusalCase{"OpenClawBlockScalarAtEndWithoutLineFeed", "openclaw-yaml", "notes: |\n  text",
                    false},
        RefusalCase{"HermesKeptBlockScalarAtEndWithoutLineFeed", "hermes",
                    "notes: |+2 # c\n    text", false},
        RefusalCase{"OpenClawBlockScalarAtEnd", "openclaw-yaml", "notes: |\n  text\n", false},
        RefusalCase{"OpenClawStrippedBlockScalarAtEnd", "openclaw-yaml", "notes: |-\n  text",
                    false},
        RefusalCase{"OpenClawRemovedBlockScalarAtEnd", "openclaw-yaml",
                    "notes: x\nmodel: |\n  text", false},
        // OpenClaw JSON: OpenClaw does not start with a top-level "providers"; one with
        // entries of the user's is theirs to remove, an empty one goes.
        RefusalCase{"OpenClawRootProvidersOfTheUser", "openclaw-json",
                    R"({"providers": {"other": {"baseUrl": "https://other.example/v1"}}})", true,
                    kRootProviders},
        RefusalCase{"OpenClawRootProvidersOursAndTheUsers", "openclaw-json",
                    R"({"providers": {"tovihub": {}, "other": {}}})", true, kRootProviders},
        RefusalCase{"OpenClawRootProvidersList", "openclaw-json", R"({"providers": ["other"]})",
                    true, kRootProviders},
        RefusalCase{"OpenClawRootProvidersText", "openclaw-json", R"({"providers": "other"})", true,
                    kRootProviders},
        RefusalCase{"OpenClawRootProvidersOnlyOurs", "openclaw-json",
                    R"({"providers": {"tovihub": {"baseUrl": "x"}}})", false},
        RefusalCase{"OpenClawRootProvidersEmpty", "openclaw-json", R"({"providers": {}})", false},
        // TOML: a parent of the written table is an inline table, which cannot grow.
        RefusalCase{"CodexProvidersInlineTable", "codex",
                    "model_providers = { other = { name = \"x\" } }\n", true,
                    "таблица model_providers записана в одну строку (inline), её нельзя дополнить"},
        RefusalCase{"CodexProvidersTable", "codex", "[model_providers]\nother = { name = \"x\" }\n", false},
        RefusalCase{"GrokModelInlineTable", "grok", "model = { other = { model = \"x\" } }\n", true,
                    "таблица model записана в одну строку (inline), её нельзя дополнить"},
        RefusalCase{"GrokModelText", "grok", "model = \"grok-4\"\n", false},
        // A written table in one line that holds a key the writer would drop with it.
        RefusalCase{"CodexOwnInlineTableWithUserKey", "codex",
                    "[model_providers]\n"
                    "tovihub = { name = \"tovi.hub\", http_headers = { X-Org = \"a\" } }\n",
                    true,
                    "таблица model_providers.tovihub записана в одну строку (inline) и содержит ключ "
                    "http_headers, который tovi.hub не пишет"},
        RefusalCase{"CodexOwnInlineTableOfWrittenKeys", "codex",
                    "[model_providers]\ntovihub = { name = \"tovi.hub\", \"base_url\" = \"x\" }\n",
                    false},
        RefusalCase{"GrokModelsInlineWithUserKey", "grok",
                    "models = { default = \"grok-4\", fallback.name = \"grok-3\" }\n", true,
                    "таблица models записана в одну строку (inline) и содержит ключ fallback.name, "
                    "который tovi.hub не пишет"},
        // A dotted key from outside that sets a user's part of a written table.
        RefusalCase{"GrokDottedKeyUnderModels", "grok", "models.extra.fallback = \"grok-3\"\n", true,
                    "ключ models.extra.fallback задаёт часть таблицы [models], которую пишет "
                    "tovi.hub"},
        RefusalCase{"GrokSubTableUnderModels", "grok", "[models.extra]\nfallback = \"grok-3\"\n",
                    false},
        RefusalCase{"GrokDottedWrittenKey", "grok", "models.default = \"grok-4\"\n", false},
        RefusalCase{"CodexDottedKeyUnderOwnTable", "codex",
                    "[model_providers]\ntovihub.http_headers.\"X-Org\" = \"a\"\n", true,
                    "ключ model_providers.tovihub.http_headers.X-Org задаёт часть таблицы "
                    "[model_providers.tovihub], которую пишет tovi.hub"},
        RefusalCase{"CodexDottedWrittenKey", "codex", "[model_providers]\ntovihub.base_url = \"x\"\n", false},
        // An array of tables where a written table goes, or above it, would take the
        // written table in; one below it stands beside it.
        RefusalCase{"GrokArrayOfModels", "grok", "[[models]]\nname = \"grok-4\"\n", true,
                    "массив таблиц [[models]] занимает место таблицы [models], которую пишет "
                    "tovi.hub"},
        RefusalCase{"GrokArrayOfModelTables", "grok", "theme = 1\n\n[[model]]\nname = \"x\"\n",
                    true,
                    "массив таблиц [[model]] занимает место таблицы [model.tovihub], которую "
                    "пишет tovi.hub"},
        RefusalCase{"CodexArrayOfProviders", "codex", "[[model_providers]]\nname = \"x\"\n", true,
                    "массив таблиц [[model_providers]] занимает место таблицы "
                    "[model_providers.tovihub], которую пишет tovi.hub"},
        RefusalCase{"GrokArrayBelowModels", "grok", "[[models.extra]]\nname = \"grok-3\"\n", false},
        RefusalCase{"CodexArrayBesideProviders", "codex", "[[model_providers_old]]\nname = \"x\"\n",
                    false},
        // Not TOML: which lines belong where is unknown, so nothing can be dropped or added safely.
        RefusalCase{"CodexKeyAfterIdeographicSpace", "codex",
                    "approval_policy = \"never\"\n\xE3\x80\x80model = \"o3\"\n", true,
                    "строка 2 не читается как TOML"},
        RefusalCase{"CodexBareNonAsciiHeader", "codex", "[профиль]\nmodel = \"o3\"\n", true,
                    "строка 1 не читается как TOML"},
        RefusalCase{"GrokBareNonAsciiHeader", "grok", "theme = 1\n[профиль]\nmodel = \"grok-4\"\n", true,
                    "строка 2 не читается как TOML"},
        RefusalCase{"GrokQuotedNonAsciiHeader", "grok", "[\"профиль\"]\nmodel = \"grok-4\"\n", false},
        RefusalCase{"CodexHeaderWithTrailingText", "codex", "[tui] animations\n", true,
                    "строка 1 не читается как TOML"},
        RefusalCase{"CodexStringNeverCloses", "codex", "notes = \"\"\"\nmodel = \"o3\"\n", true,
                    "значение в строке 1 не закрыто"},
        RefusalCase{"GrokOneLineStringNeverCloses", "grok", "theme = 'dark\n", true,
                    "значение в строке 1 не закрыто"},
        // JSON: what the reader refuses.
        RefusalCase{"JsonNul", "openclaw-json", std::string("{\"a\": 1}\0{\"b\": 2}", 18), true},
        RefusalCase{"JsonFormFeed", "claude-settings", "\f{\"a\": 1}", true},
        RefusalCase{"JsonNoBreakSpace", "codex-auth", "{\"a\": 1}\xC2\xA0", true},
        RefusalCase{"JsonLineSeparator", "claude-profile", "\xE2\x80\xA8{}", true},
        RefusalCase{"JsonIdeographicSpace", "claude-library-meta", "{}\xE3\x80\x80", true},
        RefusalCase{"JsonNextLine", "codex-auth", "\xC2\x85{}", true},
        RefusalCase{"JsonVerticalTab", "codex-auth", "{}\v", true},
        RefusalCase{"JsonLoneSurrogate", "codex-auth", "{\"a\": \"x\\ud800y\"}", false}),
    [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace tovi
