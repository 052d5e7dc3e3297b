#pragma once
// A line too long for its place, cut short where the loss matters least.
#include <functional>
#include <string>
#include <string_view>

namespace tovi {

// text when fits(text) holds. Otherwise the part before the last separator is cut
// short at a character boundary and ends in "…", the separator and what follows
// it kept whole: the longest such text that fits, or the one with nothing left
// of the first part. Without the separator the whole text is the part cut short.
// fits must hold for every shorter text once it holds for a longer one.
std::string shortenedToFit(std::string_view text, std::string_view separator,
                           const std::function<bool(std::string_view)>& fits);

// text when it has at most maxCharacters characters; otherwise its beginning (a
// third of the room) and its end, joined by "…", maxCharacters in all: a long
// path keeps its drive and its last folders.
std::string middleShortened(std::string_view text, size_t maxCharacters);

}  // namespace tovi
