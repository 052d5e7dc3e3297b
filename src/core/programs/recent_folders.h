#pragma once
// The folders an agent was last started in, newest first: the list the row menu
// offers and «Запустить» takes the first of.
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

// At most this many folders are kept per agent.
inline constexpr size_t kRecentFolderLimit = 5;

// The form two spellings of one folder share: Unicode lower case, "/" read as "\",
// trailing separators dropped (a drive's root keeps its "\"). Windows folders
// differ in neither letter case nor a trailing separator.
std::string folderIdentity(std::string_view folder);

// The list with folder first, in the user's spelling; an earlier spelling of the
// same folder goes, and the oldest beyond the limit. A blank folder changes nothing.
std::vector<std::string> withRecentFolder(const std::vector<std::string>& recent,
                                          std::string_view folder);
// The list without folder (in any spelling).
std::vector<std::string> withoutFolder(const std::vector<std::string>& recent,
                                       std::string_view folder);
// A list as stored, made usable: blanks and later spellings of a folder dropped,
// no more than the limit.
std::vector<std::string> cleanedRecentFolders(const std::vector<std::string>& stored);

// The folder that holds path: the part before its last separator ("C:\a" for
// "C:\a\b.txt", "C:\" for "C:\b.txt"); empty when there is none.
std::string parentFolder(std::string_view path);

}  // namespace tovi
