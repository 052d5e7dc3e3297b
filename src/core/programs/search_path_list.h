#pragma once
// ";" separated lists such as PATH and PATHEXT, and the one search path made of the
// registry's Path values and the PATH this process was started with.
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

// The entries of a ";" list, trimmed, empty ones left out. A part in double quotes
// may hold ";"; the quotes themselves are not part of the entry.
std::vector<std::string> searchListEntries(std::string_view value);

// The folders of machine, then those of user, then those of inherited, each folder
// once: a later entry naming a folder already listed (compared in Unicode lower
// case, without quotes and trailing separators) is left out. Joined with ";", an
// entry holding ";" in double quotes.
std::string mergedSearchPath(std::string_view machine, std::string_view user,
                             std::string_view inherited);

}  // namespace tovi
