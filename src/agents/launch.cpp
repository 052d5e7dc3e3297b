#include "agents/launch.h"

#include "agents/detection.h"
#include "core/base/product_facts.h"
#include "core/programs/desktop_search.h"
#include "platform/folder_entries.h"
#include "platform/process.h"

namespace tovi::agents {
namespace {

// Explorer opens the application the way the Start menu would: shown normally, with
// no time limit, not waited for.
Status openWithExplorer(const std::string& target) {
    Result<platform::PreparedCommand> command = platform::plainCommand({"explorer.exe", target});
    if (!command) return command.error();
    return platform::startDetached(*command);
}

}  // namespace

Status launchAgent(std::string_view agentID, std::string_view workingFolder) {
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return Error{kUnknownAgentText};
    if (agent->Command.empty()) {
        if (agent->Desktop) return launchDesktopAgent(*agent);
        return Error{"для этого приложения запуск из tovi.hub недоступен"};
    }
    Result<platform::PreparedCommand> command =
        platform::commandContext(platform::CommandContext::withoutDeadline(), {agent->Command});
    if (!command) {
        if (agent->Desktop) return launchDesktopAgent(*agent);
        return Error{"команда " + agent->Command + " не найдена"};
    }
    // The agents with a command are interactive terminal programs: hidden and
    // without input, nobody could use them.
    platform::showInOwnConsole(*command);
    if (!workingFolder.empty()) {
        if (!platform::isFolder(workingFolder)) return Error{"рабочая папка не найдена"};
        command->workingFolder = std::string(workingFolder);
    }
    Status started = platform::startDetached(*command);
    if (!started && agent->Desktop) return launchDesktopAgent(*agent);
    return started;
}

Status launchDesktopAgent(const Agent& agent) {
    for (const std::string& name : desktopShortcutNames(agent)) {
        const std::string shortcut = findDesktopShortcut(name);
        if (!shortcut.empty()) return openWithExplorer(shortcut);
    }
    const std::string appID = findDesktopAppID(agent);
    if (!appID.empty()) return openWithExplorer("shell:AppsFolder\\" + appID);
    return Error{"ярлык " + agent.Name + " не найден"};
}

}  // namespace tovi::agents
