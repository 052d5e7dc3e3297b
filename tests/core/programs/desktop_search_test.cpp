/*
 * Tests how a desktop app is found for an agent. It covers the shortcut names tried for an agent,
 * the Start-menu name pattern and the PowerShell script that embeds it, quoting for PowerShell
 * single-quoted literals, and a depth-first walk of folder roots for .lnk or .url shortcuts. The
 * walk lists folders through a callback, so ShortcutWalkTest replaces the file system with an
 * in-memory map.
 */
#include "core/programs/desktop_search.h"

#include <gtest/gtest.h>

#include <map>

namespace tovi {
namespace {

TEST(DesktopSearchTest, SearchNamesAndPatterns) {
    Agent codex;
    codex.ID = "codex-desktop";
    codex.Name = "ChatGPT Desktop";
    Agent claude;
    claude.ID = "claude-desktop";
    claude.Name = "Claude Desktop";
    EXPECT_EQ(desktopShortcutNames(codex),
              (std::vector<std::string>{"ChatGPT Desktop", "Codex Desktop", "Codex"}));
    EXPECT_EQ(desktopShortcutNames(claude), (std::vector<std::string>{"Claude Desktop"}));
    // Only the two desktop IDs have patterns. The codex pattern matches anywhere in a name, the
    // claude pattern must match the whole name with an optional Desktop word, and any other ID
    // gives an empty string.
    EXPECT_EQ(desktopAppPattern("codex-desktop"), "(?i)(codex|chatgpt)");
    EXPECT_EQ(desktopAppPattern("claude-desktop"), R"((?i)^claude(?:\s+desktop)?$)");
    EXPECT_EQ(desktopAppPattern("claude"), "");
}

TEST(DesktopSearchTest, StartAppsScriptHoldsThePatternAsALiteral) {
    EXPECT_EQ(startAppsScript("(?i)(codex|chatgpt)"),
              "$ErrorActionPreference='SilentlyContinue'; Get-StartApps | Where-Object { "
              "$_.Name -match '(?i)(codex|chatgpt)' } | Select-Object -First 1 -ExpandProperty "
              "AppID");
}

TEST(DesktopSearchTest, PowershellLiteralDoublesEveryQuoteCharacter) {
    EXPECT_EQ(powershellSingleQuoted("it's"), "'it''s'");
    // Typographic single quotes are doubled just like the ASCII apostrophe, while double quotes
    // and backslashes pass through unchanged.
    EXPECT_EQ(powershellSingleQuoted("‘a’ ‚b‛ \"c\""), "'‘‘a’’ ‚‚b‛‛ \"c\"'");
    EXPECT_EQ(powershellSingleQuoted(""), "''");
    EXPECT_EQ(powershellSingleQuoted("C:\\Пути\\x.ps1"), "'C:\\Пути\\x.ps1'");
}

TEST(DesktopSearchTest, NeedleDropsDesktopAndMatchesShortcutFilesOnly) {
    // The needle is the lower-cased name without its Desktop word. A file matches when its name
    // contains the needle and ends in .lnk or .url in any letter case; an empty needle matches
    // nothing.
    EXPECT_EQ(shortcutNeedle("Claude Desktop"), "claude");
    EXPECT_EQ(shortcutNeedle("ChatGPT Desktop"), "chatgpt");
    EXPECT_EQ(shortcutNeedle("Codex"), "codex");
    EXPECT_TRUE(isMatchingShortcut("ChatGPT.lnk", "chatgpt"));
    EXPECT_TRUE(isMatchingShortcut("Claude.URL", "claude"));
    EXPECT_TRUE(isMatchingShortcut("My Claude App.lnk", "claude"));
    EXPECT_FALSE(isMatchingShortcut("Claude.exe", "claude"));
    EXPECT_FALSE(isMatchingShortcut("Claude.lnk.txt", "claude"));
    EXPECT_FALSE(isMatchingShortcut("Anything.lnk", ""));
}

// A fake folder tree: folder path -> entries; missing folders are unreadable.
class ShortcutWalkTest : public testing::Test {
protected:
    // The lister returns the entries stored for a path, or nullopt for any path not in tree, which
    // the walk must treat as an unreadable folder.
    std::string find(const std::vector<std::string>& roots, std::string_view name) {
        return findShortcutUnder(roots, name, [this](const std::string& path) {
            auto it = tree.find(path);
            if (it == tree.end()) return std::optional<std::vector<FolderEntry>>();
            return std::optional(it->second);
        });
    }
    std::map<std::string, std::vector<FolderEntry>> tree;
};

// Entries are visited in sorted order rather than stored order, and each subfolder is entered as
// soon as it comes up. So R\a is searched before R\b and z.lnk, and Deep's shortcut is found
// before claude.url.
TEST_F(ShortcutWalkTest, WalksDepthFirstInLexicalOrder) {
    tree["R"] = {{"z.lnk", false}, {"b", true}, {"a", true}};
    // Byte order: "Deep" comes before "claude.url".
    tree["R\\a"] = {{"claude.url", false}, {"Deep", true}};
    tree["R\\a\\Deep"] = {{"Claude Setup.lnk", false}};
    tree["R\\b"] = {{"Claude.lnk", false}};
    EXPECT_EQ(find({"R"}, "Claude Desktop"), "R\\a\\Deep\\Claude Setup.lnk");
}

// The folder named Claude.lnk is entered rather than returned. locked has no tree entry, so its
// listing fails without stopping the walk.
TEST_F(ShortcutWalkTest, FoldersNeverMatchAndUnreadableFoldersAreSkipped) {
    tree["R"] = {{"Claude.lnk", true}, {"locked", true}, {"x", true}};
    tree["R\\Claude.lnk"] = {};
    tree["R\\x"] = {{"claude.lnk", false}};
    EXPECT_EQ(find({"R"}, "Claude Desktop"), "R\\x\\claude.lnk");
}

TEST_F(ShortcutWalkTest, TheFirstRootWithAMatchWins) {
    tree["U"] = {{"Other.lnk", false}};
    tree["M"] = {{"ChatGPT.lnk", false}};
    tree["P"] = {{"ChatGPT.lnk", false}};
    // Roots are tried in order: missing is unreadable and U has no match, so M wins although P
    // also matches. No match or no roots gives an empty string.
    EXPECT_EQ(find({"missing", "U", "M", "P"}, "ChatGPT Desktop"), "M\\ChatGPT.lnk");
    EXPECT_EQ(find({"U"}, "ChatGPT Desktop"), "");
    EXPECT_EQ(find({}, "ChatGPT Desktop"), "");
}

}  // namespace
}  // namespace tovi
