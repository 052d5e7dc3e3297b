#pragma once
// Disconnecting the OpenClaw config.yml and Hermes config.yaml texts: the inverse
// of their writers, keeping the rules of original_file.h. What connect wrote is told
// from the user's values by value: a top-level entry holding connect's value goes,
// one holding another value is the user's and stays (the original's value of it does
// not come back). In the blocks connect writes (Hermes' model and providers,
// OpenClaw's providers) only our provider's entry and the model entries still holding
// our values go; the rest stays, and the original's other entries of that block come
// back into it. A text holds our settings when it holds our marker, our key
// variable's name, one of the keys or a gateway's address; the fixed values and the
// names after us count as connect's only in such a text, and a text without them comes
// back as it is. A block that names ours in a form the lines cannot be split in is
// refused (fileKept) and nothing changes.
#include <string_view>

#include "core/base/error.h"
#include "core/config/original_file.h"
#include "core/config/our_settings.h"

namespace tovi {

Result<DisconnectedFile> removeOpenClawYAML(std::string_view current, const OriginalFile& original,
                                            const OurSettings& ours);
Result<DisconnectedFile> removeHermesConfig(std::string_view current, const OriginalFile& original,
                                            const OurSettings& ours);

}  // namespace tovi
