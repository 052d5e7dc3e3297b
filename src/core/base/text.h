#pragma once
// Small text helpers over UTF-8 std::string.
#include <string>
#include <string_view>

namespace tovi {

// Removes Unicode white space at both ends.
std::string trimSpace(std::string_view s);
// The same as a view into s, for hot loops.
std::string_view trimSpaceView(std::string_view s);
// ASCII-only lower case (protocol words, schemes, suffixes).
std::string asciiLower(std::string_view s);
bool endsWithIgnoringAsciiCase(std::string_view s, std::string_view suffix);
bool startsWithIgnoringAsciiCase(std::string_view s, std::string_view prefix);
// Unicode simple lower case of UTF-8 text (Latin, Greek, Cyrillic, Armenian and
// other bicameral scripts of the Basic Multilingual Plane). Invalid bytes stay as they are.
std::string unicodeLower(std::string_view s);

// Decodes one UTF-8 character at s[i]; on invalid input returns false and leaves i.
bool decodeUtf8(std::string_view s, size_t& i, char32_t& cp);
void appendUtf8(std::string& out, char32_t cp);
bool isUnicodeSpace(char32_t cp);

}  // namespace tovi
