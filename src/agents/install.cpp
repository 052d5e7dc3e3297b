#include "agents/install.h"

#include <optional>

#include "agents/agent_traits.h"
#include "agents/grok_install.h"
#include "core/base/product_facts.h"
#include "core/programs/agent_catalogue.h"
#include "core/programs/command_output.h"
#include "platform/process.h"

namespace tovi::agents {

Status runFixedCommand(const std::vector<std::string>& argv, std::chrono::milliseconds deadline) {
    if (argv.empty()) return Error{"для этого приложения действие недоступно"};
    Result<platform::PreparedCommand> command = platform::commandContext(
        platform::CommandContext::withTimeoutOutlivingClient(deadline), argv);
    if (!command) {
        if (!platform::findProgram(argv.front())) return Error{"команда " + argv.front() + " не найдена"};
        return command.error();  // an argument that cmd.exe cannot carry
    }
    platform::CommandRun run = platform::runCommand(*command, platform::OutputMode::Merged);
    if (run.status) return {};
    if (run.timedOut) return Error{"операция превысила время ожидания"};
    const std::string line = lastCommandLine(run.output);
    if (line.empty()) return run.status;
    return Error{run.status.text() + ": " + line, run.status.error().code};
}

Status installOrUpdateAgent(std::string_view agentID, bool update, const InstallSettings& settings) {
    const std::optional<Agent> agent = agentByID(agentID);
    if (!agent) return Error{kUnknownAgentText};
    if (update) {
        if (!agent->UpdateCommand.empty()) return runFixedCommand(agent->UpdateCommand, settings.deadline);
        if (agent->InstallCommand.empty())
            return Error{"для этого приложения обновление недоступно"};
    }
    // The catalogue's vector pipes a downloaded script straight into PowerShell; the
    // script is downloaded to a file instead, and run from there.
    if (agentTraits(*agent).scriptInstall && !agent->InstallCommand.empty()) {
        return installGrokFromScript(
            GrokScriptSource{settings.grokScriptUrl, settings.grokScriptSha256, settings.plainHttpAllowed},
            [&](const std::vector<std::string>& argv) { return runFixedCommand(argv, settings.deadline); });
    }
    return runFixedCommand(agent->InstallCommand, settings.deadline);
}

}  // namespace tovi::agents
