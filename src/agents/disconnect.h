#pragma once
// The way back from connecting: disconnecting an agent (what connect wrote is
// removed, the user's own values come back) and returning its files to the state
// before the Client first wrote them.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/config/our_settings.h"

namespace tovi::agents {

// Removes from each of the agent's files that holds our settings what connecting
// added and puts back what connecting replaced, from the state before the latest
// connect: the file's newest backup that holds none of our settings (an absence
// record: the file is deleted when nothing of the user's is left). Each file is
// backed up before it is changed. The files are those the agent's connect writes,
// and for an agent with several homes every home (the one a connect wrote may no
// longer be the one chosen now). A file that cannot be read or written is left as
// it is; the other files are still done and the error names the file and the
// reason. Removes TOVIHUB_API_KEY from the user's environment (registry and this
// process) when no agent's files name it any more.
// ours: the gateway roots and keys connect may have written (what is recognised as
// ours); the key variable's current value is counted as well.
Status disconnectAgent(std::string_view agentID, const OurSettings& ours);

// The state before the Client first wrote the agent's files (every home of an
// agent with several): the files going back to it (each file's oldest backup; a
// file the Client created, recorded as absent, while it exists) and when that state
// was saved (the earliest local time named by those backups).
struct OriginalSettings {
    std::vector<std::string> files;
    // Those of files that did not exist then (the Client created them): restoring deletes them.
    std::vector<std::string> createdFiles;
    std::chrono::system_clock::time_point savedAt;
};

// The agent's original state; "исходные настройки не найдены" (shown after the
// agent's name) when no file has one to go back to.
Result<OriginalSettings> originalSettings(std::string_view agentID);

// Backs up the current files (so that restoring the newest backup undoes this),
// then writes each file's oldest backup back over it; a file that did not exist
// then is deleted, a file without a backup stays. A file that cannot be written is
// left as it is, the others are still done, and the error names it and the reason.
// Removes TOVIHUB_API_KEY as disconnectAgent does when no agent's files name it any
// more. "исходные настройки не найдены" and nothing changed when there is no original state.
Status restoreOriginalSettings(std::string_view agentID);

}  // namespace tovi::agents
