#pragma once
// Windows path text: cleaning, joining and splitting, without touching the disk.
#include <string>
#include <string_view>

namespace tovi {

// Slashes to backslashes, repeated separators collapsed, "." dropped, ".." removes
// the element before it, no trailing separator (a drive root keeps its backslash).
std::string cleanWindowsPath(std::string_view path);
// folder + "\" + name (no separator added when folder already ends in one).
std::string joinPath(std::string_view folder, std::string_view name);
// The text before the last separator (either slash), or empty text.
std::string_view folderOf(std::string_view path);
// The last element of a path.
std::string_view fileNameOf(std::string_view path);

}  // namespace tovi
