#pragma once
// The uninstaller's first box: the question, with the choice of taking the agents
// off the gateway.
namespace tovi::installer {

struct UninstallAnswer {
    bool confirmed = false;         // «Да»
    bool disconnectAgents = false;  // the check box, as it stood at «Да»
};

// A task dialog with «Да» and «Нет» and the check box of kDisconnectAgentsOption,
// checked at first. Where the system has no task dialog, the plain question box,
// which offers no choice and leaves the agents as they are.
UninstallAnswer askUninstall();

}  // namespace tovi::installer
