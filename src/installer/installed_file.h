#pragma once
#include <string_view>

#include "core/base/error.h"

namespace tovi::installer {

// Appended to the file's name while the new content is being written.
inline constexpr std::string_view kTemporarySuffix = ".tovihub-new";

// Puts content into folder\name so that the old file stays whole until the new
// one is complete on disk: written to a temporary name in the same folder, then
// moved over the old one. A file in use (a running Client) fails with the
// platform's sharing error and is left as it was.
Status writeInstalledFile(std::string_view folder, std::string_view name, std::string_view content);

}  // namespace tovi::installer
