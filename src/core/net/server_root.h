#pragma once
// Which gateway root the Client talks to: the built-in default or a developer override.
#include <string>
#include <string_view>

namespace tovi {

// White space trimmed, trailing "/" removed, "https://" put in front unless the
// text already starts with http:// or https:// (any letter case, kept as written).
std::string normalizeServerRoot(std::string_view text);

// The root for the two environment values: the override when devMode is exactly
// "1" and serverUrl is not blank, else the default root of the build.
std::string chooseServerRoot(std::string_view devMode, std::string_view serverUrl);

}  // namespace tovi
