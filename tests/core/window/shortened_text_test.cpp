#include "core/window/shortened_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/text.h"

namespace tovi {
namespace {

// Characters of UTF-8 text (no check of its validity: the cases are valid).
size_t characters(std::string_view s) {
    size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(ShortenedToFitTest, CutsThePartBeforeTheLastSeparator) {
    struct Case {
        const char* text;
        size_t room;  // characters that fit
        const char* shown;
    };
    const Case cases[] = {
        // Fits as it is.
        {"Анна  ·  tov•••-0001", 20, "Анна  ·  tov•••-0001"},
        // The name is cut, the key's end stays; no space before the ellipsis.
        {"Анна Смирнова  ·  tov•••-0001", 26, "Анна Смир…  ·  tov•••-0001"},
        {"Анна Смирнова  ·  tov•••-0001", 21, "Анна…  ·  tov•••-0001"},
        // Only the last separator splits: a name may hold one.
        {"А  ·  Б  ·  key", 13, "А  ·…  ·  key"},
        // Not even an ellipsis of the name fits: the least there is.
        {"Анна  ·  tov•••-0001", 5, "…  ·  tov•••-0001"},
        // No separator: the whole text is cut at its end.
        {"Общество с ограниченной ответственностью", 12, "Общество с…"},
    };
    for (const Case& c : cases) {
        const auto fits = [&](std::string_view s) { return characters(s) <= c.room; };
        EXPECT_EQ(shortenedToFit(c.text, "  ·  ", fits), c.shown) << c.text << " in " << c.room;
    }
}

TEST(ShortenedToFitTest, NeverSplitsACharacter) {
    // Two-byte letters and a limit in bytes: every cut falls between letters.
    const std::string text = "Северо-Западные облачные технологии  ·  key";
    for (size_t room = 0; room < 60; ++room) {
        const auto fits = [&](std::string_view s) { return s.size() <= room + 12; };
        const std::string shown = shortenedToFit(text, "  ·  ", fits);
        const size_t cut = shown.find("…  ·  key");
        ASSERT_NE(cut, std::string::npos) << shown;
        const std::string_view kept = std::string_view(shown).substr(0, cut);
        for (size_t i = 0; i < kept.size();) {
            char32_t cp = 0;
            ASSERT_TRUE(decodeUtf8(kept, i, cp)) << room << ": " << shown;
        }
    }
}

TEST(MiddleShortenedTest, KeepsTheBeginningAndTheEndOfALongPath) {
    struct Case {
        const char* text;
        size_t room;
        const char* shown;
    };
    const Case cases[] = {
        {R"(C:\src\site)", 48, R"(C:\src\site)"},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghijk", 10, "abc…fghijk"},
        {R"(C:\Users\Иван\Documents\Проекты\очень-длинное-имя\src)", 30,
         R"(C:\Users\…чень-длинное-имя\src)"},
        // Characters, not bytes: a Cyrillic or astral letter is never cut in two.
        {"ЖЖЖЖЖЖЖЖЖЖЖЖ😀😀😀😀", 7, "ЖЖ…😀😀😀😀"},
        {"abcdef", 2, "abcdef"},  // no room to shorten into
    };
    for (const Case& c : cases) {
        const std::string shown = middleShortened(c.text, c.room);
        EXPECT_EQ(shown, c.shown) << c.text;
        if (shown != c.text) {
            EXPECT_EQ(characters(shown), c.room) << c.text;
        }
    }
}

}  // namespace
}  // namespace tovi
