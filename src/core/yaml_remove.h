#pragma once
// Disconnecting the OpenClaw config.yml and Hermes config.yaml texts: the inverse
// of their writers. What connect wrote is told from the user's values by value: a
// top-level entry holding connect's value goes, one holding another value is the
// user's and stays (the original's value of it does not come back). In the blocks
// connect writes (Hermes' model and providers, OpenClaw's providers) only our
// provider's entry and the model entries still holding our values go; the rest
// stays, and the original's other entries of that block come back into it. The
// model's fixed values count as connect's only in a text that holds our settings
// (a marker, our provider, one of the keys or a gateway's address): a text that holds
// none of them is the user's alone and comes back as it is, whatever the original.
// A block that names our settings in a form the lines cannot be split in is refused
// (fileKept) and nothing changes.
#include <string_view>

#include "core/error.h"
#include "core/original_file.h"
#include "core/our_settings.h"

namespace tovi {

Result<DisconnectedFile> removeOpenClawYAML(std::string_view current, const OriginalFile& original,
                                            const OurSettings& ours);
Result<DisconnectedFile> removeHermesConfig(std::string_view current, const OriginalFile& original,
                                            const OurSettings& ours);

}  // namespace tovi
