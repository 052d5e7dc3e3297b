#pragma once
// Version numbers in agent and package-manager output, and the update decision.
#include <functional>
#include <string>
#include <string_view>

namespace tovi {

// The leftmost run of ASCII digits followed by one or more groups of a full stop and
// digits, each taking as much as it can ("\d+(?:\.\d+)+"); empty when none.
std::string findVersionNumber(std::string_view text);
// The first version number of a command's output, preferring the rest of a line that
// begins with "version:" or "версия:" (any letter case); empty when none.
std::string firstVersion(std::string_view text);
// The first version number of the trimmed text, or empty text.
std::string comparableVersion(std::string_view text);

// Whether the install action should run the update command. latest is asked only
// when both the installed version and the latest-version command are known.
struct UpdateFacts {
    bool installed = false;
    std::string version;            // as the version switch printed it
    bool hasLatestCommand = false;
    bool hasUpdateCommand = false;
};
bool shouldUpdate(const UpdateFacts& facts, const std::function<std::string()>& latest);

}  // namespace tovi
