#pragma once
// The copies of a personal key that the backups beside the agents' files hold: a
// backup of a connected file is the key in the clear, and outlives the Client
// unless something deletes it.
#include <string>
#include <vector>

#include "core/base/error.h"

namespace tovi::agents {

// Goes through every catalogue agent's files (agentFiles) and deletes each backup
// of them (a name isBackupNameOf accepts, in the file's folder) whose bytes contain
// one of the keys; empty keys are passed over. Absence records and backups without
// a key stay, and so do the files themselves. A backup that cannot be read or
// deleted is left; the others are still done and the error names each one left.
// Returns the full paths of the backups deleted.
Result<std::vector<std::string>> deleteBackupsHoldingKeys(const std::vector<std::string>& keys);

}  // namespace tovi::agents
