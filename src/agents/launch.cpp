#include "agents/launch.h"

#include "agents/detection.h"
#include "agents/launch_folders.h"
#include "core/base/product_facts.h"
#include "core/programs/command_line.h"
#include "core/programs/desktop_search.h"
#include "core/programs/terminal_command.h"
#include "core/window/launch_folder_texts.h"
#include "platform/environment.h"
#include "platform/files.h"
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

// The agent's prepared command handed to Windows Terminal instead: a new window whose
// one tab, titled with the agent's name, runs the same line in the same folder. The
// terminal itself is started with the agent's environment and search path, in that
// folder too.
void openInWindowsTerminal(platform::PreparedCommand& command, const std::string& terminal,
                           const std::string& title) {
    // The tab starts its line by its first word, so that word names the program the
    // console would have started (a batch file's line names cmd.exe alone).
    const std::string tabLine = withProgramWord(command.commandLine, command.program);
    command.commandLine =
        windowsTerminalCommandLine(terminal, title, command.workingFolder, tabLine);
    command.program = terminal;
    command.window = platform::CommandWindow::shown;
}

}  // namespace

std::optional<std::string> findWindowsTerminal() {
    if (Result<std::string> found = platform::findProgram("wt.exe")) return *found;
    const std::string local = platform::getEnv("LOCALAPPDATA");
    if (local.empty()) return std::nullopt;
    const std::string alias = local + "\\Microsoft\\WindowsApps\\wt.exe";
    if (platform::fileEntryExists(alias)) return alias;
    return std::nullopt;
}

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
    if (!agent->Desktop) {
        if (std::optional<std::string> terminal = findWindowsTerminal())
            openInWindowsTerminal(*command, *terminal, agent->Name);
    }
    Status started = platform::startDetached(*command);
    if (!started && agent->Desktop) return launchDesktopAgent(*agent);
    return started;
}

FolderLaunch launchAgentInFolder(std::string_view agentID, std::string_view folder) {
    if (!platform::isFolder(folder)) {
        (void)forgetLaunchFolder(agentID, folder);
        return {Error{folderNotFoundText(folder)}, true};
    }
    Status started = launchAgent(agentID, folder);
    // The list is a convenience: a launch that worked is not failed for it.
    if (started) (void)noteLaunchFolder(agentID, folder);
    return {std::move(started), false};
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
